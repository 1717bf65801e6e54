/*
 * Loads amps from pack folders, the factory bundle and device entries into the open amp document,
 * and keeps the record of which amp is open. A load reads and checks its sources, migrates the
 * chain and only then calls replaceOpenAmp, whose callback fills chain, face and icon before the
 * record is written. chainRead holds the outcome of the last chain read; libraryAmp and a trial's
 * kept record follow changes to the record. Category lookups go through callables installed from
 * outside, and an unset one gives an empty answer.
 */
#include "VlmModel/Amp2Model.h"

#include "VlmModel/Amp2BlockMigrator/PresetMigrator.h"
#include "VlmModel/AmpDocumentsCheck.h"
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
    // Versions compare as plain numbers, not part by part: "1.10" reads as 1.1 and so ranks below
    // "1.9".
    return static_cast<float>(juce::String(version).getDoubleValue());
}

// {"sigPath": {"blocks": ...}}: what the chain model can read.
bool holdsChain(const Json::Value& document)
{
    // The order matters: JsonCpp raises an error when a const value that is neither object nor
    // null is indexed by name, so each level is tested before the next is read.
    return document.isObject() && document["sigPath"].isObject() && !document["sigPath"]["blocks"].isNull();
}
} // namespace

VlmDictionary Amp2Model::defaults()
{
    // A new document already names the default amp, but it counts as unlisted until a load or a
    // restored record says otherwise.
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

bool Amp2Model::replaceOpenAmp(const OpenAmp& record, const std::function<bool()>& apply)
{
    // Runs before anything else, so a refusal leaves record and trial alone. It also sets
    // "is_remote" for the new amp, which writeRecord and isTaggedWith rely on below.
    if (!apply())
    {
        VLM_LOG(kVlmLogError, "amp %s could not be opened whole; %s stays open", record.id.c_str(),
                getAmpId().c_str());
        return false;
    }
    // The new amp is read whole: what the player tried on the old one ends,
    // unless the trial itself opens it.
    if (keepingTrial)
        trial.otherAmpOpen = trial.kind != AmpTrialKind::none;
    else if (trial.kind != AmpTrialKind::none)
    {
        VLM_LOG(kVlmLogLog, "amp %s opens: the open trial ends", record.id.c_str());
        // False, because the new amp's content is already in the document and putting the kept amp
        // back would overwrite it.
        endTrial(false);
    }
    // Listeners hear this between two states: chain and face are already the new amp's, while
    // getAmpId still gives the old id. The new id is in the event.
    trigger("willOpenAmp", {{"ampId", __VlmValue__<std::string>(record.id)}}, nullptr);
    // Must come before "isCustomOrDownloaded" is worked out, since isCustom and isDownloaded look
    // for their tag files in the folder of the current "ampId".
    writeRecord(record);
    set("isCustomOrDownloaded", __VlmValue__<bool>(isCustom() || isDownloaded()), nullptr);
    trigger("didOpenAmp", {{"ampId", __VlmValue__<std::string>(record.id)}}, nullptr);
    return true;
}

void Amp2Model::setOpenAmp(const OpenAmp& record)
{
    // The player's amp renamed, moved or deleted while a trial is on it.
    if (trial.kind != AmpTrialKind::none && !trial.otherAmpOpen)
        trial.kept.record = record;
    writeRecord(record);
}

void Amp2Model::writeRecord(const OpenAmp& record)
{
    set("ampId", __VlmValue__<std::string>(record.id), nullptr);
    set("ampName", __VlmValue__<std::string>(record.name), nullptr);
    set("ampCategory", __VlmValue__<std::string>(record.category), nullptr);
    set("ampListed", __VlmValue__<bool>(record.listed), nullptr);
    // A device's amp is not remembered as the last library amp. The loads set "is_remote" in their
    // callback, so the flag already describes the amp being recorded.
    if (!getBool("is_remote"))
        libraryAmp = record;
}

void Amp2Model::followRenamedAmp(const std::string& ampId, const std::string& name)
{
    if (trial.kind != AmpTrialKind::none && trial.kept.record.id == ampId)
        trial.kept.record.name = name;
    if (libraryAmp.id == ampId)
        libraryAmp.name = name;
}

void Amp2Model::followMovedAmp(const std::string& ampId, const std::string& newId, const std::string& category)
{
    // Applies only while another amp is open; when the trial runs on the player's own amp,
    // setOpenAmp brings the kept record up to date.
    if (trial.kind != AmpTrialKind::none && trial.otherAmpOpen && trial.kept.record.id == ampId)
    {
        trial.kept.record.id = newId;
        trial.kept.record.category = category;
    }
    if (libraryAmp.id != ampId)
        return;
    libraryAmp.id = newId;
    libraryAmp.category = category;
}

void Amp2Model::restoreOpenAmp(const OpenAmp& saved)
{
    setOpenAmp(restoredRecord(saved));
}

OpenAmp Amp2Model::restoredRecord(const OpenAmp& saved) const
{
    OpenAmp record = saved;
    if (!listingCategoryOfAmp)
        VLM_LOG(kVlmLogError, "cb is null");
    const std::string listedIn = listingCategoryOfAmp ? listingCategoryOfAmp(saved.id) : std::string();
    // Both must hold. An amp saved as unlisted stays so even if the library now lists its id; one
    // saved as listed but found in no category becomes unlisted and keeps its saved category and
    // name.
    record.listed = saved.listed && !listedIn.empty();
    if (record.listed)
    {
        // The library's word on where the amp lies and what it is called now.
        record.category = listedIn;
        // The name is read from the amp's folder, found through categoryOf, while the record
        // itself carries the listing category. An empty answer leaves the saved name.
        const std::string stored = MivoAmp2HelperInstance().nameOfMivoAmp(categoryOf(record.id), record.id);
        if (!stored.empty())
            record.name = stored;
    }
    if (record.name.empty())
        record.name = "Untitled";
    return record;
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
    // Refused on its own, because an empty text would read as 0 and pass as an older version.
    if (version.empty())
    {
        VLM_LOG(kVlmLogError, "isAmpVersionSupported, version string is N/A.");
        return false;
    }
    const float amp = versionAsFloat(version);
    const float app = versionAsFloat(kWrittenVersion);
    VLM_LOG(kVlmLogInfo, "ampVersion= %f, appVersion= %f", static_cast<double>(amp), static_cast<double>(app));
    // Equal versions pass: against the written version 2.0, "1.5" and "2.0" are accepted and "2.1"
    // is refused.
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
    // Tags belong to library folders; a device's amp must not take them from a library pack that
    // happens to have the same id.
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
    // The version is tested before the id, and the first mismatch ends the check. readChainAndFace
    // logs a false answer and carries on.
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
    // Callers have two failures to handle: null when no folder can be named for the id, and an
    // exception from loadWithPack when the folder's files cannot be read.
    const std::string folder = MivoAmp2HelperInstance().docGlobalPresetItem(categoryOf(ampId), ampId);
    if (folder.empty())
        return nullptr;
    return loadWithPack(folder, ampId);
}

Amp2Model* Amp2Model::loadBundleWithId(std::string ampId)
{
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    // Relies on the bundle having the library's layout, category folder and then amp id, so
    // categoryOf serves for both.
    return loadWithPack(ProductHelper::pathConcatV2(helper.bundleFactoryDefaultAmps(), {categoryOf(ampId), ampId}),
                        ampId);
}

Amp2Model* Amp2Model::loadWithPack(std::string folder, const std::string& ampId)
{
    const ScopeLogger scope(__FILE__, __LINE__, "loadWithPack");
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    const std::string id = ampId.empty() ? helper.idOfMivoAmpInPack(folder) : ampId;

    // Every file is read before the document changes: an amp that cannot be
    // read whole leaves the open amp as it was.
    Json::Value data;
    Json::Value meta;
    Json::Value templ;
    // A data.json without a chain is as unreadable as one that is no JSON.
    // Without template.json the amp has no face; one that is there must read,
    // and be a face: the panel would otherwise keep the previous amp's.
    const std::string templatePath = ProductHelper::pathConcat(folder, "template.json");
    // The tests stop at the first failure, so holdsChain sees only a parsed document. A missing
    // template.json leaves templ null, and isFaceDocument has to accept that for a pack without a
    // face to load.
    if (id.empty() || !parseDocumentFile(ProductHelper::pathConcat(folder, "data.json"), data)
        || !parseDocumentFile(ProductHelper::pathConcat(folder, "meta.json"), meta) || !holdsChain(data)
        || (ProductHelper::fileExistsAtPath(templatePath) && !parseDocumentFile(templatePath, templ))
        || !vlm::model::isFaceDocument(templ))
    {
        VLM_LOG(kVlmLogError, "throw AmpModelExceptionTypeInvalidFileFormat");
        throw Amp2ModelExceptionType(Amp2ModelExceptionType::kInvalidFileFormat);
    }
    // Here a newer version or a differing id is logged and the load goes on; loadDevicePreset, in
    // contrast, refuses an unsupported version.
    const std::string version = helper.versionOfMivoAmp(folder);
    if (!isAmpVersionSupported(version))
        VLM_LOG(kVlmLogError, "amp version fail.");
    if (helper.idOfMivoAmpInPack(folder) != id)
        VLM_LOG(kVlmLogError, "doc amp id != amp id");

    // Done before replaceOpenAmp, so a rule that throws leaves the open amp untouched; its
    // exception reaches the caller as it is, not as Amp2ModelExceptionType. Null means nothing
    // changed, and data stays as read.
    Json::Value migrated = MivoAmp2::PresetMigratorFactory().Create()->Migrate(version, data);
    if (!migrated.isNull())
        data = std::move(migrated);
    // No block of a loaded amp starts selected.
    Json::Value& items = data["sigPath"]["blocks"]["items"];
    // Comes after the migration so that blocks added by the rules are covered too. The flag is the
    // text "false", not a JSON boolean.
    if (items.isArray())
        for (Json::Value& item : items)
            if (item.isObject())
                item["selected"] = "false";

    // Without icon.png the amp has no icon, as a new amp saved without one.
    const std::string icon = iconOfAmpWithPack(folder);
    if (icon.empty())
        VLM_LOG(kVlmLogInfo, "amp %s has no icon", id.c_str());
    const std::string listedIn = listingCategoryOfAmp ? listingCategoryOfAmp(id) : std::string();
    // A value of another type counts as no name: asString would turn a number into text and throw
    // for an object or array.
    std::string name = meta["displayName"].isString() ? meta["displayName"].asString() : std::string();
    if (name.empty())
        name = "Untitled";
    // An amp no category lists is kept with "Save as", into "custom" unless
    // the player picks another.
    const std::string category = listedIn.empty() ? std::string(kUnlistedCategory) : listedIn;
    const bool opened = replaceOpenAmp({id, name, category, !listedIn.empty()}, [&] {
        // The chain goes first because it is the step that can be refused; returning here leaves
        // the remote flag, face and icon as they were.
        chainRead = deserializePropertiesFromJson({"sigPath"}, data);
        if (!chainRead)
            return false;
        set("is_remote", __VlmValue__<bool>(false), nullptr);
        panel()->deserializeJson(templ);
        // Set even when empty, otherwise the icon of the previously open amp would stay on the
        // panel.
        panel()->set("iconImage", __VlmValue__<std::string>(icon), nullptr);
        set("ampVersion", __VlmValue__<std::string>(kWrittenVersion), nullptr);
        // Fired once face and icon are both in place, so a listener that reads the panel finds
        // them together. The record is not written yet at this point.
        firePanelChanged();
        return true;
    });
    if (!opened)
        throw Amp2ModelExceptionType(Amp2ModelExceptionType::kInvalidFileFormat);
    return this;
}

bool Amp2Model::deserializeJson(const Json::Value& json)
{
    // The open amp's folder gone (deleted while open, a device's or a factory
    // amp the library does not hold): the face and icon shown are the amp's
    // own and nothing on disk could refresh them, so only the chain is read.
    const std::string folder = MivoAmp2HelperInstance().docGlobalPresetItem(categoryOf(getAmpId()), getAmpId());
    if (!getAmpId().empty() && (folder.empty() || !juce::File(juce::String(folder)).isDirectory()))
    {
        // The outcome goes into chainRead alone: the answer is true even for a refused chain, so
        // callers ask lastChainReadSucceeded.
        chainRead = deserializePropertiesFromJson({"sigPath"}, json);
        return true;
    }
    readChainAndFace(json, getAmpId());
    return true;
}

bool Amp2Model::readChainAndFace(const Json::Value& json, const std::string& ampId)
{
    VLM_LOG(kVlmLogLog, "json = %s", json.toStyledString().c_str());
    if (ampId.empty())
    {
        VLM_LOG(kVlmLogError, "ampId length = 0");
        return false;
    }
    // A document without a chain throws SigPathFormatError from here.
    chainRead = deserializePropertiesFromJson({"sigPath"}, json);
    // Refused: the face and icon stay the open amp's, never another's.
    if (!chainRead)
        return false;

    const std::string folder =
        ProductHelper::pathConcatV2(MivoAmp2HelperInstance().docGlobalPresets(), {categoryOf(ampId), ampId});
    // Each result is stored before the test so that all three steps run; joined with && directly,
    // a failed check would skip the icon and the template.
    const bool dataChecked = checkAmpData(folder, ampId);
    const bool panelSet = setPanelModel(folder, ampId);
    const bool templateSet = setTemplateData(folder);
    if (!dataChecked || !panelSet || !templateSet)
        VLM_LOG(kVlmLogError, "something wrong ");
    return true;
}

void Amp2Model::firePanelChanged()
{
    // Loads change the panel's content in place and the property keeps the same object, so the
    // change is announced by hand.
    triggerPropertyChange("controlPanel", {{"newValue", get("controlPanel")}}, nullptr);
}

bool Amp2Model::setPanelModel(std::string folder, std::string ampId)
{
    const std::string name = MivoAmp2HelperInstance().nameOfMivoAmp(folder);
    // A missing name alone is no failure; only a call with neither id nor name is turned away,
    // before the panel is touched.
    if (ampId.empty() && name.empty())
    {
        VLM_LOG(kVlmLogError, "throw AmpModelExceptionTypeInvalidFileFormat - meta");
        return false;
    }
    // The record is the caller's to set, whole; a missing icon is no icon.
    const std::string icon = iconOfAmpWithPack(folder);
    if (icon.empty())
        VLM_LOG(kVlmLogInfo, "icon is empty");
    panel()->set("iconImage", __VlmValue__<std::string>(icon), nullptr);
    set("ampVersion", __VlmValue__<std::string>(kWrittenVersion), nullptr);
    firePanelChanged();
    return true;
}

bool Amp2Model::setTemplateData(std::string folder)
{
    Json::Value templ;
    // Parsed into a local value first, so an unreadable file leaves the panel's face as it is.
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
    // The image travels inside the text as a data URL, so showing it later does not need the file.
    // Base64 turns every three bytes into four characters.
    return "data:image/png;base64," +
           amp2_base64_encode(static_cast<const unsigned char*>(bytes.getData()),
                              static_cast<unsigned int>(bytes.getSize()));
}

std::string Amp2Model::iconOfAmpWithId(std::string ampId) const
{
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    return iconOfAmpWithPack(helper.docGlobalPresetItem(helper.categoryPath(ampId), ampId));
}

bool Amp2Model::loadDevicePreset(const Json::Value& entry, int model, int type)
{
    if (!entry.isObject())
        return false;
    const Json::Value& meta = entry["meta"];
    // A meta that is no object gives an empty version, which the check below refuses; the later
    // reads from meta therefore meet only an object.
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
    const Json::Value& templ = entry["template"];
    // Null is an entry without a face and is accepted. Any other type is refused here, while
    // nothing has changed yet.
    if (!templ.isObject() && !templ.isNull())
    {
        VLM_LOG(kVlmLogError, "Amp2Model::loadDevicePreset error, deserializeJson PanelModel failed");
        return false;
    }
    // A missing or non-text field becomes an empty text instead of an error, so an entry without
    // id, name or icon still loads.
    const auto text = [](const Json::Value& value) { return value.isString() ? value.asString() : std::string(); };
    const std::string id = text(meta["id"]);
    const std::string name = text(meta["displayName"]);
    const std::string category = text(meta["category"]);
    const std::string icon = text(entry["icon"]);
    VLM_LOG(kVlmLogInfo, "ampId= %s, ampName= %s, icon stream size= %d", id.c_str(), name.c_str(),
            static_cast<int>(icon.size()));

    Json::Value data = entry["data"];
    // As in loadWithPack, migrating ahead of replaceOpenAmp keeps the open amp intact if a rule
    // throws; that exception is not turned into false here.
    Json::Value migrated = MivoAmp2::PresetMigratorFactory().Create()->Migrate(version, data);
    if (!migrated.isNull())
        data = std::move(migrated);
    // A device's amp is saved into its slot, never into the library.
    return replaceOpenAmp({id, name, category, false}, [&] {
        chainRead = deserializePropertiesFromJson({"sigPath"}, data);
        if (!chainRead)
        {
            VLM_LOG(kVlmLogError, "Amp2Model::loadDevicePreset error, deserializeJson json failed");
            return false;
        }
        set("is_remote", __VlmValue__<bool>(true), nullptr);
        set("model", __VlmValue__<int>(model), nullptr);
        set("type", __VlmValue__<int>(type), nullptr);
        // Only logged, because the chain is already replaced: answering false would make
        // replaceOpenAmp keep the old record beside the new chain.
        if (!panel()->deserializeJson(templ))
            VLM_LOG(kVlmLogError, "Amp2Model::loadDevicePreset error, deserializeJson PanelModel failed");
        panel()->set("iconImage", __VlmValue__<std::string>(icon), nullptr);
        firePanelChanged();
        return true;
    });
}
