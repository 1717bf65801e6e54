#include "VlmModel/AppModel.h"

#include "VlmModel/Amp2Model.h"
#include "VlmModel/BottomBarModel.h"
#include "VlmModel/BrowsePathModel.h"
#include "VlmModel/DefaultStateDocument.h"
#include "VlmModel/PanelModel.h"
#include "VlmModel/ProjectModel.h"
#include "VlmModel/SubModel.h"

#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"

#include <optional>

namespace
{
// The "ampId" of the last browse item that names one.
std::string lastBrowsedAmpId(const BrowsePathModel& path)
{
    std::string ampId;
    for (int i = 0; i < path.length(); ++i)
        if (const BrowseItemModel* item = path.item(i); item && !item->getStr("ampId").empty())
            ampId = item->getStr("ampId");
    return ampId;
}
} // namespace

AppModel::AppModel()
{
    VLM_LOG(kVlmLogLog, "AppModel::AppModel()");
}

VlmDictionary AppModel::defaults()
{
    return {
        {"project", __VlmValue__<ProjectModel>()},
        {"browsePath", __VlmValue__<BrowsePathModel>()},
        {"bottomBar", __VlmValue__<BottomBarModel>()},
        {"previewing", __VlmValue__<bool>(false)},
    };
}

AppModel::~AppModel() = default;

std::string AppModel::description() const
{
    return "Mivo Desktop";
}

ProjectModel* AppModel::project() const
{
    return subModel<ProjectModel>(*this, "project");
}

BrowsePathModel* AppModel::browsePath() const
{
    return subModel<BrowsePathModel>(*this, "browsePath");
}

BottomBarModel* AppModel::bottomBar() const
{
    return subModel<BottomBarModel>(*this, "bottomBar");
}

Json::Value AppModel::serializeToJson() const
{
    Json::Value state = serializeJsonProperties({"bottomBar", "project", "browsePath"});
    // The browse path names the open amp, for the builds that read it there.
    Json::Value& items = state["browsePath"]["items"];
    if (items.isArray() && !items.empty())
    {
        Json::ArrayIndex named = 0;
        for (Json::ArrayIndex i = 0; i < items.size(); ++i)
            if (items[i].isObject() && items[i]["ampId"].isString() && !items[i]["ampId"].asString().empty())
                named = i;
        if (items[named].isObject())
            items[named]["ampId"] = project()->amp2()->playersAmp().record.id;
    }
    return state;
}

bool AppModel::deserializeJson(const Json::Value& json)
{
    const Json::Value& state = json.isObject() ? json : Json::Value::nullSingleton();
    const Json::Value& projectState = state.isObject() ? state["project"] : Json::Value::nullSingleton();
    bottomBar()->deserializeJson(state.isObject() ? state["bottomBar"] : Json::Value::nullSingleton());
    browsePath()->deserializeJson(state.isObject() ? state["browsePath"] : Json::Value::nullSingleton());

    const std::string ampId = lastBrowsedAmpId(*browsePath());
    Amp2Model* amp = project()->amp2();
    // A state that keeps the record of the amp its browse path names (or
    // that names none) brings that amp back as it was: a library amp, or one
    // to keep with "Save as".
    OpenAmp saved;
    OpenAmp record;
    std::optional<std::string> icon;
    if (readOpenAmp(projectState, saved) && (ampId.empty() || saved.id == ampId))
    {
        record = amp->restoredRecord(saved);
        // The icon the state kept, else the amp's own (none once its folder
        // is gone): never that of the amp open before.
        const Json::Value& face = projectState["panel"];
        if (face.isObject() && face["iconImage"].isString())
            icon = face["iconImage"].asString();
        else
            icon = amp->iconOfAmpWithId(saved.id);
    }
    else
    {
        const std::string path = categoryPathCallback ? categoryPathCallback(ampId) : std::string();
        const MivoAmp2Helper helper = MivoAmp2HelperInstance();
        const std::string folder = path.empty() ? std::string() : helper.docGlobalPresetItem(path, ampId);
        const Json::Value& storedName = projectState.isObject() ? projectState["ampName"] : Json::Value::nullSingleton();
        const std::string name = storedName.isString() ? storedName.asString() : std::string();
        const bool available =
            helper.checkAvailablePreset(path, ampId) && !folder.empty() && ProductHelper::fileExistsAtPath(folder);
        const std::string openId = available ? ampId : helper.idDefaultAmp();
        record = amp->restoredRecord({openId, "", "", true});
        // The project's name stays, as these states always had it; a gone amp
        // without one is "Untitled".
        record.name = available || !name.empty() ? name : "Untitled";
        icon = amp->iconOfAmpWithId(openId);
    }
    const OpenAmp before = amp->openAmp();
    const bool opened = amp->replaceOpenAmp(record, [&] {
        project()->deserializeJson(projectState);
        if (!amp->lastChainReadSucceeded())
            return false;
        if (icon)
            amp->panel()->set("iconImage", __VlmValue__<std::string>(*icon), nullptr);
        return true;
    });
    // The project's name, read with the chain, goes with it.
    if (!opened)
        amp->setOpenAmp(before);
    return true;
}

bool AppModel::loadDefault()
{
    try
    {
        Json::Value state;
        if (!readDefaultStateDocument(state))
            return false;
        std::string id = Amp2Model::kDefaultAmpId;
        const MivoAmp2Helper helper = MivoAmp2HelperInstance();
        if (!helper.checkAvailablePreset("Clean", id))
        {
            VLM_LOG(kVlmLogError, "Default preset, %s, isn't available.", id.c_str());
            id = helper.idDefaultAmp();
        }
        deserializeJson(state);
        project()->amp2()->loadWithId(id);
        return true;
    }
    catch (const std::exception&)
    {
        // Amp2ModelExceptionType, or a default state without a chain.
        VLM_LOG(kVlmLogError, "load data fail");
        return false;
    }
}
