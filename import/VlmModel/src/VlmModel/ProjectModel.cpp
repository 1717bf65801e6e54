#include "VlmModel/ProjectModel.h"

#include "VlmModel/Amp2BlockMigrator/PresetMigrator.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/PanelModel.h"
#include "VlmModel/SettingsModel.h"
#include "VlmModel/SubModel.h"

namespace
{
std::string textOf(const Json::Value& value)
{
    return value.isConvertibleTo(Json::stringValue) && !value.isNull() ? value.asString() : std::string();
}
} // namespace

VlmDictionary ProjectModel::defaults()
{
    return {
        {"amp2", __VlmValue__<Amp2Model>()},
        {"settings", __VlmValue__<SettingsModel>()},
    };
}

ProjectModel::~ProjectModel() = default;

std::string ProjectModel::description() const
{
    return "Project";
}

Amp2Model* ProjectModel::amp2() const
{
    return subModel<Amp2Model>(*this, "amp2");
}

SettingsModel* ProjectModel::settings() const
{
    return subModel<SettingsModel>(*this, "settings");
}

bool ProjectModel::deserializeJson(const Json::Value& json)
{
    const Json::Value project = json.isObject() ? json : Json::Value(Json::objectValue);
    const std::string version = textOf(project["ampVersion"]);
    Json::Value amp = project["amp2"];
    // The chain read below is in today's format, whatever version it came in.
    std::string readVersion = version;
    // Without a chain there is nothing to migrate; the chain model refuses it below.
    if (amp.isObject() && amp["sigPath"].isObject())
    {
        readVersion = Amp2Model::kWrittenVersion;
        Json::Value migrated = MivoAmp2::PresetMigratorFactory().Create()->Migrate(version, amp);
        if (!migrated.isNull())
            amp = std::move(migrated);
    }
    Json::Value read = project;
    read["amp2"] = amp;
    deserializePropertiesFromJson({"amp2", "settings"}, read);

    Amp2Model* document = amp2();
    // A chain refused leaves the open amp whole: its face and name too.
    if (!document->lastChainReadSucceeded())
        return false;
    document->readKeptFace(project["panel"]);
    document->set("ampName", __VlmValue__<std::string>(textOf(project["ampName"])), nullptr);
    document->set("ampVersion", __VlmValue__<std::string>(readVersion), nullptr);
    return true;
}

Json::Value ProjectModel::serializeToJson() const
{
    // The player's amp, never what is only tried on it: a quit during a
    // preview or a run opens the player's amp at the next start.
    const PlayersAmp players = amp2()->playersAmp();
    Json::Value json(Json::objectValue);
    json["amp2"] = players.chain;
    json["panel"] = Amp2Model::keptFace(players);
    // "ampName" and the rest of the open amp's record.
    writeOpenAmp(players.record, json);
    json["ampVersion"] = amp2()->getStr("ampVersion");
    return json;
}
