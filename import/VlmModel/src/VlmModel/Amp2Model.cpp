#include "VlmModel/Amp2Model.h"

#include "VlmModel/Amp2BlockMigrator/PresetMigrator.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/DocumentText.h"
#include "VlmModel/PanelModel.h"
#include "VlmModel/SigPathModel.h"
#include "VlmModel/SubModel.h"
#include "VlmModel/VlmCollection.h"

#include "Helper/MivoAmp2Helper.h"
#include "Log/ScopeLogger.h"
#include "Log/VlmLog.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace
{
// The version compare works on single-precision numbers, as atof reads the
// text; juce reads it the same way but never with a locale's decimal comma.
float versionAsFloat(const std::string& version)
{
    return static_cast<float>(juce::String(version).getDoubleValue());
}

// {"sigPath": {"blocks": ...}}: what the chain model can read.
bool holdsChain(const Json::Value& document)
{
    return document.isObject() && document["sigPath"].isObject() && !document["sigPath"]["blocks"].isNull();
}
} // namespace

VlmDictionary Amp2Model::defaults()
{
    return {
        {"sigPath", __VlmValue__<SigPathModel>()},
        {"controlPanel", __VlmValue__<PanelModel>()},
        {"ampCategory", __VlmValue__<std::string>("")},
        {"ampId", __VlmValue__<std::string>(kDefaultAmpId)},
        {"ampName", __VlmValue__<std::string>(kDefaultAmpName)},
        {"ampListed", __VlmValue__<bool>(false)},
        {"is_remote", __VlmValue__<bool>(false)},
    };
}

Amp2Model::~Amp2Model() = default;

std::string Amp2Model::description() const
{
    return "AmpModel";
}

void Amp2Model::init()
{
    VlmModel::init();
}

std::string Amp2Model::getAmpId() const
{
    return getStr("ampId");
}

OpenAmp Amp2Model::openAmp() const
{
    return {getStr("ampId"), getStr("ampName"), getStr("ampCategory"), getBool("ampListed")};
}

void Amp2Model::setOpenAmp(const OpenAmp& record)
{
    set("ampId", __VlmValue__<std::string>(record.id), nullptr);
    set("ampName", __VlmValue__<std::string>(record.name), nullptr);
    set("ampCategory", __VlmValue__<std::string>(record.category), nullptr);
    set("ampListed", __VlmValue__<bool>(record.listed), nullptr);
}

void Amp2Model::announceOpening() const
{
    if (beforeAnotherAmpOpens)
        beforeAnotherAmpOpens();
}

void Amp2Model::restoreOpenAmp(const OpenAmp& saved)
{
    announceOpening();
    OpenAmp record = saved;
    if (!listingCategoryOfAmp)
        VLM_LOG(kVlmLogError, "cb is null");
    const std::string listedIn = listingCategoryOfAmp ? listingCategoryOfAmp(saved.id) : std::string();
    record.listed = saved.listed && !listedIn.empty();
    if (record.listed)
    {
        // The library's word on where the amp lies and what it is called now.
        record.category = listedIn;
        const std::string stored = MivoAmp2HelperInstance().nameOfMivoAmp(categoryOf(record.id), record.id);
        if (!stored.empty())
            record.name = stored;
    }
    if (record.name.empty())
        record.name = "Untitled";
    setOpenAmp(record);
}

SigPathModel* Amp2Model::sigPath() const
{
    return subModel<SigPathModel>(*this, "sigPath");
}

PanelModel* Amp2Model::panel() const
{
    return subModel<PanelModel>(*this, "controlPanel");
}

Json::Value Amp2Model::serializeToJson() const
{
    return serializeJsonProperties({"sigPath"});
}

std::string Amp2Model::categoryOf(const std::string& ampId) const
{
    if (!categoryPathOfAmp)
    {
        VLM_LOG(kVlmLogError, "cb is null");
        return {};
    }
    return categoryPathOfAmp(ampId);
}

// ---- checks ----

bool Amp2Model::isAmpVersionSupported(std::string version)
{
    if (version.empty())
    {
        VLM_LOG(kVlmLogError, "isAmpVersionSupported, version string is N/A.");
        return false;
    }
    const float amp = versionAsFloat(version);
    const float app = versionAsFloat(kWrittenVersion);
    VLM_LOG(kVlmLogInfo, "ampVersion= %f, appVersion= %f", static_cast<double>(amp), static_cast<double>(app));
    if (app < amp)
    {
        VLM_LOG(kVlmLogError, "isAmpVersionSupported, ampVersion(%f) is larger than appVersion(%f).",
                static_cast<double>(amp), static_cast<double>(app));
        return false;
    }
    return true;
}

bool Amp2Model::isTaggedWith(std::string tagFileName) const
{
    if (getBool("is_remote"))
        return false;
    const std::string ampId = getAmpId();
    const std::string folder = MivoAmp2HelperInstance().docGlobalPresetItem(categoryOf(ampId), ampId);
    return !folder.empty() && ProductHelper::fileExistsAtPath(ProductHelper::pathConcat(folder, tagFileName));
}

bool Amp2Model::isCustom() const
{
    return isTaggedWith(kCustomTag);
}

bool Amp2Model::isDownloaded() const
{
    return isTaggedWith(kDownloadTag);
}

bool Amp2Model::checkAmpData(std::string folder, std::string ampId)
{
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    if (!isAmpVersionSupported(helper.versionOfMivoAmp(folder)))
    {
        VLM_LOG(kVlmLogError, "amp version fail.");
        return false;
    }
    if (helper.idOfMivoAmpInPack(folder) != ampId)
    {
        VLM_LOG(kVlmLogError, "doc amp id != amp id");
        return false;
    }
    return true;
}

// ---- loads ----

Amp2Model* Amp2Model::loadWithId(std::string ampId)
{
    set("is_remote", __VlmValue__<bool>(false), nullptr);
    const std::string folder = MivoAmp2HelperInstance().docGlobalPresetItem(categoryOf(ampId), ampId);
    if (folder.empty())
        return nullptr;
    return loadWithPack(folder);
}

Amp2Model* Amp2Model::loadBundleWithId(std::string ampId)
{
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    return loadWithPack(ProductHelper::pathConcatV2(helper.bundleFactoryDefaultAmps(), {categoryOf(ampId), ampId}));
}

Amp2Model* Amp2Model::loadWithPack(std::string folder)
{
    const ScopeLogger scope(__FILE__, __LINE__, "loadWithPack");
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    announceOpening();
    set("ampId", __VlmValue__<std::string>(helper.idOfMivoAmpInPack(folder)), nullptr);

    Json::Value data;
    Json::Value meta;
    // A data.json without a chain is as unreadable as one that is no JSON.
    if (!parseDocumentFile(ProductHelper::pathConcat(folder, "data.json"), data) ||
        !parseDocumentFile(ProductHelper::pathConcat(folder, "meta.json"), meta) || !holdsChain(data))
    {
        VLM_LOG(kVlmLogError, "throw AmpModelExceptionTypeInvalidFileFormat");
        throw Amp2ModelExceptionType(Amp2ModelExceptionType::kInvalidFileFormat);
    }

    const std::string version = helper.versionOfMivoAmp(folder);
    Json::Value migrated = MivoAmp2::PresetMigratorFactory().Create()->Migrate(version, data);
    if (!migrated.isNull())
        data = std::move(migrated);

    // No block of a loaded amp starts selected.
    Json::Value& items = data["sigPath"]["blocks"]["items"];
    if (items.isArray())
        for (Json::Value& item : items)
            if (item.isObject())
                item["selected"] = "false";

    deserializeJson(data);
    return this;
}

bool Amp2Model::deserializeJson(const Json::Value& json)
{
    VLM_LOG(kVlmLogLog, "json = %s", json.toStyledString().c_str());
    const std::string ampId = getAmpId();
    if (ampId.empty())
    {
        VLM_LOG(kVlmLogError, "ampId length = 0");
        return false;
    }
    // A document without a chain throws SigPathFormatError from here.
    chainRead = deserializePropertiesFromJson({"sigPath"}, json);

    const std::string folder =
        ProductHelper::pathConcatV2(MivoAmp2HelperInstance().docGlobalPresets(), {categoryOf(ampId), ampId});
    const bool dataChecked = checkAmpData(folder, ampId);
    const bool panelSet = setPanelModel(folder, ampId);
    const bool templateSet = setTemplateData(folder);
    if (!dataChecked || !panelSet || !templateSet)
        VLM_LOG(kVlmLogError, "something wrong ");
    return true;
}

void Amp2Model::firePanelChanged()
{
    triggerPropertyChange("controlPanel", {{"newValue", get("controlPanel")}}, nullptr);
}

bool Amp2Model::setPanelModel(std::string folder, std::string ampId)
{
    const std::string name = MivoAmp2HelperInstance().nameOfMivoAmp(folder);
    if (ampId.empty() && name.empty())
    {
        VLM_LOG(kVlmLogError, "throw AmpModelExceptionTypeInvalidFileFormat - meta");
        return false;
    }
    const std::string icon = iconOfAmpWithPack(folder);
    if (icon.empty())
    {
        VLM_LOG(kVlmLogError, "icon is empty");
        return false;
    }
    panel()->set("iconImage", __VlmValue__<std::string>(icon), nullptr);
    set("ampId", __VlmValue__<std::string>(ampId), nullptr);
    set("ampName", __VlmValue__<std::string>(name), nullptr);
    set("ampVersion", __VlmValue__<std::string>(kWrittenVersion), nullptr);
    firePanelChanged();
    set("isCustomOrDownloaded", __VlmValue__<bool>(isCustom() || isDownloaded()), nullptr);
    return true;
}

bool Amp2Model::setTemplateData(std::string folder)
{
    Json::Value templ;
    if (!parseDocumentFile(ProductHelper::pathConcat(folder, "template.json"), templ))
    {
        VLM_LOG(kVlmLogError, "AmpModelExceptionTypeInvalidFileFormat");
        return false;
    }
    panel()->deserializeJson(templ);
    return true;
}

std::string Amp2Model::iconOfAmpWithPack(std::string folder)
{
    juce::MemoryBlock bytes;
    if (folder.empty() || !juce::File(juce::String(ProductHelper::pathConcat(folder, "icon.png"))).loadFileAsData(bytes))
        return {};
    return "data:image/png;base64," +
           amp2_base64_encode(static_cast<const unsigned char*>(bytes.getData()),
                              static_cast<unsigned int>(bytes.getSize()));
}

std::string Amp2Model::iconOfAmpWithId(std::string ampId) const
{
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    return iconOfAmpWithPack(helper.docGlobalPresetItem(helper.categoryPath(ampId), ampId));
}

bool Amp2Model::loadDevicePreset(const Json::Value& entry)
{
    if (!entry.isObject())
        return false;
    const Json::Value& meta = entry["meta"];
    const std::string version = meta.isObject() && meta["version"].isString() ? meta["version"].asString() : std::string();
    if (!isAmpVersionSupported(version))
    {
        VLM_LOG(kVlmLogError, "Amp2Model::loadDevicePreset error, amp version is not supported");
        return false;
    }
    if (!holdsChain(entry["data"]))
    {
        VLM_LOG(kVlmLogError, "Amp2Model::loadDevicePreset error, the preset holds no chain");
        return false;
    }
    const auto text = [](const Json::Value& value) { return value.isString() ? value.asString() : std::string(); };
    const std::string id = text(meta["id"]);
    const std::string name = text(meta["displayName"]);
    const std::string category = text(meta["category"]);
    const std::string icon = text(entry["icon"]);
    VLM_LOG(kVlmLogInfo, "ampId= %s, ampName= %s, icon stream size= %d", id.c_str(), name.c_str(),
            static_cast<int>(icon.size()));

    announceOpening();
    panel()->set("iconImage", __VlmValue__<std::string>(icon), nullptr);
    set("ampId", __VlmValue__<std::string>(id), nullptr);
    set("ampName", __VlmValue__<std::string>(name), nullptr);
    set("ampCategory", __VlmValue__<std::string>(category), nullptr);
    firePanelChanged();
    set("isCustomOrDownloaded", __VlmValue__<bool>(isCustom() || isDownloaded()), nullptr);

    Json::Value data = entry["data"];
    Json::Value migrated = MivoAmp2::PresetMigratorFactory().Create()->Migrate(version, data);
    if (!migrated.isNull())
        data = std::move(migrated);
    if (!deserializeJson(data))
    {
        VLM_LOG(kVlmLogError, "Amp2Model::loadDevicePreset error, deserializeJson json failed");
        return false;
    }
    if (!panel()->deserializeJson(entry["template"]))
    {
        VLM_LOG(kVlmLogError, "Amp2Model::loadDevicePreset error, deserializeJson PanelModel failed");
        return false;
    }
    return true;
}
