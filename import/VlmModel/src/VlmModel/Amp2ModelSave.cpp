/*
 * Stores amps as folders on disk or as entries in a device's preset slots. The saves of the open
 * amp start from playersAmp(), so what a trial puts in the document is not stored as the player's.
 * On disk, writableAmpFolder first accepts or refuses the target, a staged folder then collects
 * the files, and the category paths are recorded only once its commit has succeeded. For a device,
 * the entry is built completely before the context is asked to update the slot. saveMeta and
 * remove work on the accepted folder directly, without staging.
 */
#include "VlmModel/Amp2Model.h"

#include "VlmModel/Amp2Base64.h"
#include "VlmModel/BackgroundDownload.h"
#include "VlmModel/PanelModel.h"

#include "DeviceContext.h"
#include "Files/PathGuard.h"
#include "Files/SafeNames.h"
#include "Files/StagedFolder.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"

namespace
{
const char* const kIconUrlPrefix = "data:image/png;base64,";

// Built from nothing each time, so other keys of an earlier meta.json are not carried over. The
// name "Clean" gives the description "description for Clean".
Json::Value metaFor(const std::string& name, const std::string& ampId)
{
    Json::Value meta(Json::objectValue);
    meta["displayName"] = name;
    meta["id"] = ampId;
    meta["description"] = "description for " + name;
    meta["version"] = Amp2Model::kWrittenVersion;
    return meta;
}

// Decodes into the staged file; the number of bytes written.
std::size_t writeBase64File(vlm::files::StagedFolder& stage, const std::string& base64, const std::string& name)
{
    // The returned size is that of the decoded bytes, not a sign that the stage took them; a
    // failure to write has to be learned from the stage.
    const std::vector<unsigned char> bytes = amp2_base64_decode(base64);
    stage.write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return bytes.size();
}

// Puts the staged amp folder in place; logs what failed.
bool commitAmpFolder(vlm::files::StagedFolder& stage, const std::string& folder)
{
    if (stage.commit())
        return true;
    VLM_LOG(kVlmLogError, "amp not saved, %s kept as it was: %s", folder.c_str(), stage.firstError().c_str());
    return false;
}

// Needs both callbacks: with either one unset, neither is called. The save still counts as done,
// because the folder is already in place by then.
void recordPaths(const Amp2Model& amp, const std::string& ampId, const std::string& category,
                 const std::string& categoryFolder)
{
    if (!amp.recordAmpCategoryPath || !amp.recordCategoryPath)
    {
        VLM_LOG(kVlmLogError, "cb is null");
        return;
    }
    amp.recordAmpCategoryPath(ampId, categoryFolder);
    amp.recordCategoryPath(category, categoryFolder);
}
} // namespace

// Decides where an amp may be written or deleted. The id is checked before the path is built
// because it becomes part of that path, and the finished path must still lie inside the presets
// folder. An empty result means refused, and callers must then leave the disk alone.
std::string Amp2Model::writableAmpFolder(const std::string& categoryFolder, const std::string& ampId) const
{
    if (!vlm::files::isUpperCaseUuid(ampId))
    {
        VLM_LOG(kVlmLogError, "amp id \"%s\" is no id of ours; nothing written", ampId.c_str());
        return {};
    }
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    const std::string folder = helper.docGlobalPresetItem(categoryFolder, ampId);
    if (folder.empty() || !vlm::files::pathIsInside(helper.docGlobalPresets(), folder))
    {
        VLM_LOG(kVlmLogError, "no amp folder for category folder \"%s\"; nothing written", categoryFolder.c_str());
        return {};
    }
    return folder;
}

// When a trial stands in, the given icon is ignored and the kept one is used. The kept icon is a
// data URL while callers expect bare base64, so "data:image/png;base64,QUJD" becomes "QUJD". A
// kept icon without that prefix yields an empty string, which saveAs treats as no icon.
std::string Amp2Model::iconToStore(const std::string& givenBase64) const
{
    if (!trialStandsIn())
        return givenBase64;
    const std::string& icon = trial.kept.icon;
    const std::string prefix = kIconUrlPrefix;
    return icon.rfind(prefix, 0) == 0 ? icon.substr(prefix.size()) : std::string();
}

// While a trial stands in, the panel does not show the player's own face, so the new icon goes
// into the kept amp. From there returnToPlayersAmp brings it to the panel.
void Amp2Model::setPlayersIcon(const std::string& iconUrl)
{
    if (trialStandsIn())
        trial.kept.icon = iconUrl;
    else
        panel()->set("iconImage", __VlmValue__<std::string>(iconUrl), nullptr);
}

// The other disk saves of the open amp end up here. Returns the id of the amp written, or an empty
// string when the folder was refused or the commit failed. With newAmp the amp gets a fresh id,
// and the tag file name is used only in that case.
std::string Amp2Model::saveAs(const std::string& name, const std::string& category, bool newAmp,
                              const std::string& tagFileName, const std::string& iconBase64)
{
    if (!categoryPathOfCategory)
        VLM_LOG(kVlmLogError, "cb is null");
    // Never what the player only tries (a previewed chain, a run's settings,
    // the icon of a run's factory source).
    const PlayersAmp players = playersAmp();
    const std::string icon = iconToStore(iconBase64);
    const std::string currentId = players.record.id;
    const std::string id = newAmp ? ProductHelper::getUUID() : currentId;
    // An amp saved over itself stays in the folder it lies in.
    std::string categoryFolder = newAmp ? std::string() : categoryOf(id);
    // The category is looked up only when no folder is known yet. Passing another category for an
    // amp that categoryOf already places therefore does not move its folder.
    if (categoryFolder.empty() && categoryPathOfCategory)
        categoryFolder = categoryPathOfCategory(category);

    const std::string folder = writableAmpFolder(categoryFolder, id);
    VLM_LOG(kVlmLogLog, "AMP %s: saveAs:%s category:%s newAmp:%d, path:%s", id.c_str(), name.c_str(), category.c_str(),
            newAmp ? 1 : 0, folder.c_str());
    if (folder.empty())
        return {};

    // Every file of the amp is written into a staged copy of its folder, which
    // replaces the folder whole or not at all.
    vlm::files::StagedFolder stage(folder);
    stage.writeJson("data.json", players.chain);
    stage.writeJson("template.json", players.face);
    stage.writeJson("meta.json", metaFor(name, id));
    // An amp saved over itself finds its background and tag file already in the staged copy. A new
    // folder starts without them, so the background is fetched from the folder of the amp it was
    // made from.
    if (newAmp)
    {
        const std::string oldFolder = ProductHelper::pathConcatV2(MivoAmp2HelperInstance().docGlobalPresets(),
                                                                  {categoryOf(currentId), currentId});
        const std::string background = ProductHelper::pathConcat(oldFolder, "background.png");
        // A missing background does not stop the save. The message is held back when the stage
        // itself has failed, since commitAmpFolder logs the stage's first error.
        if (!stage.copyIn(background, "background.png") && stage.ok())
            VLM_LOG(kVlmLogError, "copy fail. %s not exist", background.c_str());
        // The tag is an empty file: its name is all it tells. A name that is not a safe file name
        // is skipped and the amp is saved without a tag.
        if (!tagFileName.empty() && vlm::files::isSafeFileName(tagFileName))
            stage.write(tagFileName, "");
    }
    // Without an icon nothing is written, so an amp saved over itself keeps the icon.png it had.
    if (!icon.empty())
        writeBase64File(stage, icon, "icon.png");
    if (!commitAmpFolder(stage, folder))
        return {};

    // Done after the commit so that a failed save leaves the icon in use unchanged. For a new amp
    // it is skipped, because the icon was stored under another id than the open amp's.
    if (!newAmp && !icon.empty())
        setPlayersIcon(kIconUrlPrefix + icon);
    recordPaths(*this, id, category, categoryFolder);
    return id;
}

std::string Amp2Model::saveAs(std::string name, std::string category, std::string iconBase64)
{
    return saveAs(name, category, true, kCustomTag, iconBase64);
}

bool Amp2Model::save(const std::string& name, const std::string& category, const std::string& iconBase64)
{
    return !saveAs(name, category, false, "", iconBase64).empty();
}

// Name and category come from the player's record and not from the document's own fields, which
// may be another amp's while a trial has one open.
bool Amp2Model::save(const std::string& iconBase64)
{
    const OpenAmp record = playersAmp().record;
    return save(record.name, record.category, iconBase64);
}

// Replaces meta.json alone, so the chain, face and icon on disk stay as they are. The category
// serves only to find a folder when categoryOf(ampId) knows none; it is not written into the file.
bool Amp2Model::saveMeta(std::string name, std::string category, std::string ampId)
{
    std::string categoryFolder = categoryOf(ampId);
    if (categoryFolder.empty() && categoryPathOfCategory)
        categoryFolder = categoryPathOfCategory(category);
    const std::string folder = writableAmpFolder(categoryFolder, ampId);
    if (folder.empty())
        return false;
    return ProductHelper::writeJsonToFile(metaFor(name, ampId), ProductHelper::pathConcat(folder, "meta.json"));
}

// The document takes the new name before the file is written, so it keeps that name even when this
// returns false.
bool Amp2Model::saveName(const std::string& name)
{
    const std::string category = getStr("ampCategory");
    set("ampName", __VlmValue__<std::string>(name), nullptr);
    return saveMeta(name, category, getAmpId());
}

// Stores the documents it is handed as a new amp under a fresh id; the open amp's chain, face and
// icon are not read. Returns that id, or an empty string when the folder was refused or the commit
// failed.
std::string Amp2Model::saveWithData(Json::Value data, Json::Value meta, Json::Value templ, std::string backgroundUrl,
                                    std::string tagFileName, std::string iconBase64, std::string backgroundBase64,
                                    std::string category)
{
    const std::string id = ProductHelper::getUUID();
    const std::string categoryFolder = categoryPathOfCategory ? categoryPathOfCategory(category) : std::string();
    const std::string folder = writableAmpFolder(categoryFolder, id);
    VLM_LOG(kVlmLogLog, "Preset ID= %s, background.length= %d, smallIconData.length= %d", id.c_str(),
            static_cast<int>(backgroundUrl.size()), static_cast<int>(iconBase64.size()));
    if (folder.empty())
        return {};

    // The new amp's folder appears whole or not at all.
    vlm::files::StagedFolder stage(folder);
    stage.writeJson("data.json", data);
    stage.writeJson("template.json", templ);
    // Keyed access to a string or an array is an error in jsoncpp, so any other type is replaced
    // by an empty object. The stored meta.json then holds nothing but the id.
    if (!meta.isObject())
        meta = Json::Value(Json::objectValue);
    // Overrides an id the given meta may carry, so that the file agrees with the folder's name.
    // The category is dropped to match metaFor, which writes none either.
    meta["id"] = id;
    meta.removeMember("category");
    stage.writeJson("meta.json", meta);

    // When both are given, the base64 data wins and the URL is not used. The download is pointed
    // at the stage's path rather than the final folder, which belongs to the commit.
    if (!backgroundBase64.empty())
        writeBase64File(stage, backgroundBase64, "background.png");
    else if (!backgroundUrl.empty())
        downloadPngBackground(backgroundUrl, stage.pathOf("background.png"));
    else
        VLM_LOG(kVlmLogLog, "no user-imported background image");

    if (!tagFileName.empty() && vlm::files::isSafeFileName(tagFileName))
        stage.write(tagFileName, "");

    if (!iconBase64.empty())
    {
        VLM_LOG(kVlmLogLog, "icon.png: std::istringstream.size()= %d", static_cast<int>(iconBase64.size()));
        const std::size_t written = writeBase64File(stage, iconBase64, "icon.png");
        VLM_LOG(kVlmLogLog, "icon.png: std::ofstream.size()= %d", static_cast<int>(written));
    }
    else
    {
        // Only logged: the amp is still committed, without an icon.png.
        VLM_LOG(kVlmLogError, "*** fail to write icon.png");
    }
    if (!commitAmpFolder(stage, folder))
        return {};
    recordPaths(*this, id, category, categoryFolder);
    return id;
}

// Deletes the open amp's folder and leaves the document as it is. A refused path comes back empty,
// and nothing is deleted then.
void Amp2Model::remove()
{
    const std::string ampId = getAmpId();
    const std::string folder = writableAmpFolder(categoryOf(ampId), ampId);
    if (!folder.empty())
        ProductHelper::removeItemAtPath(folder);
}

// ---- device preset entries ----

namespace
{
// A slot entry with an object "meta", whatever the device left there.
Json::Value& writableEntry(Json::Value& entry)
{
    // A string or array in the slot would make the keyed writes below an error in jsoncpp, so it
    // is dropped: an entry of "x" becomes {"meta": {}}. An entry that is an object keeps its other
    // keys.
    if (!entry.isObject())
        entry = Json::Value(Json::objectValue);
    if (!entry["meta"].isObject())
        entry["meta"] = Json::Value(Json::objectValue);
    return entry;
}

// The dashes keep pairs apart: type 1, model 12 gives "T3-1-12", while type 11, model 2 gives
// "T3-11-2".
std::string deviceAmpId(int type, int model)
{
    return "T3-" + std::to_string(type) + "-" + std::to_string(model);
}

// What both saves write into a slot, built before the context's lock is
// taken: the update only moves it in.
struct DeviceEntry
{
    Json::Value data;
    Json::Value templ;
    Json::Value displayName;
    std::string id;
    Json::Value description;
    std::string icon;

    // Good for one call per object, since the documents are moved out of it. Keys not named here
    // survive in the slot. The description and version go beside "meta" here, whereas metaFor puts
    // them inside.
    void writeTo(Json::Value& slotEntry)
    {
        Json::Value& entry = writableEntry(slotEntry);
        entry["data"] = std::move(data);
        entry["template"] = std::move(templ);
        entry["meta"]["displayName"] = std::move(displayName);
        entry["meta"]["id"] = id;
        entry["description"] = std::move(description);
        entry["version"] = Amp2Model::kWrittenVersion;
        entry["icon"] = icon;
    }
};
} // namespace

// Stores the player's amp in the slot that belongs to type and model. The entry's id is derived
// from those two numbers, so the amp's own id is not stored in it.
bool Amp2Model::saveDevice(DeviceContext& context, const std::string& name, int model, int type,
                           const std::string& iconBase64)
{
    const auto slot = static_cast<std::size_t>(context.ToSlotIndex(type, model));
    // Not const, so that the chain and face can be moved into the entry; the record is left intact
    // and still supplies the description.
    PlayersAmp players = playersAmp();
    DeviceEntry written{std::move(players.chain),
                        std::move(players.face),
                        name,
                        deviceAmpId(type, model),
                        "description for " + players.record.name,
                        kIconUrlPrefix + iconToStore(iconBase64)};
    const std::string icon = written.icon;
    const bool stored = context.UpdatePresetEntry(slot, [&](Json::Value& slotEntry) {
        written.writeTo(slotEntry);
        // Has to follow writeTo, which makes sure the entry is an object; on a string or array
        // removeMember is an error in jsoncpp. The mark goes in the same update that brings the
        // new content.
        slotEntry.removeMember("isCorrupted");
    });
    // A slot that was not updated leaves the player's icon as it was.
    if (stored)
        setPlayersIcon(icon);
    return stored;
}

// Stores the documents it is handed, not the open amp, and leaves the panel's icon alone. ampId
// serves only to find the icon in that amp's folder; the entry itself gets the id made from type
// and model. A meta that is not an object gives a null name and description.
bool Amp2Model::saveDeviceWithId(DeviceContext& context, const std::string& ampId, int model, int type,
                                 Json::Value data, Json::Value templ, Json::Value meta)
{
    const auto slot = static_cast<std::size_t>(context.ToSlotIndex(type, model));
    DeviceEntry written{std::move(data),
                        std::move(templ),
                        meta.isObject() ? meta["displayName"] : Json::Value(),
                        deviceAmpId(type, model),
                        meta.isObject() ? meta["description"] : Json::Value(),
                        iconOfAmpWithPack(MivoAmp2HelperInstance().docGlobalPresetItem(categoryOf(ampId), ampId))};
    return context.UpdatePresetEntry(slot, [&](Json::Value& slotEntry) { written.writeTo(slotEntry); });
}
