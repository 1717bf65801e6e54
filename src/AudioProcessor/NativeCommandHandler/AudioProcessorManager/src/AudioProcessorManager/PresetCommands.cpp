/*
 * Answers the page's commands that load, save, copy, move, rename and delete amps. Parameters come
 * in through c.params, the library does the work on the stored amps, and what the page should
 * learn goes into c.result. Where an amp has to reach a connected device, its data passes through
 * MigratePreset, then buildDevicePreset, then UploadPreset, and a null or empty outcome on the way
 * ends the upload. Loading and "Save as" also write the amp's id into the browse path, so that it
 * names the amp now open.
 */
#include "AudioProcessorManager/AudioProcessorManagerNativeCommandHandler.h"
#include "AudioProcessorManager/CommandParams.h"
#include "AudioProcessorManager/DevicePresetUpload.h"

#include "DeviceContext.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandEditor.h"
#include "NativeCommandHandler/PageScript.h"
#include "Processor/VlmAudioProcessor.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/AppModel.h"
#include "VlmModel/BrowsePathModel.h"
#include "VlmModel/DocumentText.h"

using vlm::ampcommands::buildDevicePreset;
using vlm::ampcommands::connectedDevice;
using vlm::ampcommands::indexParam;
using vlm::ampcommands::optionalIndexParam;
using vlm::ampcommands::MigratePreset;
using vlm::ampcommands::styled;
using vlm::ampcommands::textParam;

namespace
{
// The page tells the outcomes apart by "response": -1 here, 0 for a load that worked.
Json::Value failure(const char* description)
{
    Json::Value result(Json::objectValue);
    result["response"] = -1;
    result["description"] = description;
    return result;
}

Json::Value loadFailure()
{
    return failure("Load preset fail, wrong file format");
}

// The current document names this amp from now on, in the browse path too.
void recordOpenAmp(AppModel& app, const std::string& id)
{
    // The first item of the path stands for the open amp; an empty path is left as it is.
    BrowsePathModel& browsePath = *app.browsePath();
    if (browsePath.length() > 0)
        if (BrowseItemModel* first = browsePath.item(0))
            first->set("ampId", __VlmValue__<std::string>(id), nullptr);
}

// The current amp onto the device's preview slot; the chain's cabinet then
// follows the device's cabinet switch. Failures are only logged: the page's
// load already succeeded.
void uploadLoadedAmp(PresetManager& library, const DeviceContext& device, ICommandEditor* editor)
{
    if (device.GetBinaryPresetConverter() == nullptr)
    {
        VLM_LOG(kVlmLogError, "AudioProcessorManagerNativeCommandHandler::LoadPreset, binaryPresetConverter cannot nullptr");
        return;
    }
    const Json::Value amp = library.getAmpData();
    const Json::Value migrated = MigratePreset(amp["meta"], amp["data"]);
    if (migrated.isNull())
    {
        VLM_LOG(kVlmLogError, "LoadPreset error, MigratePreset failed");
        return;
    }
    // The data is the migrated one, while meta and template go out as the library holds them.
    const auto bytes = buildDevicePreset(device, styled(migrated), styled(amp["meta"]), styled(amp["template"]));
    const int slot = device.GetPreviewSlotIndex();
    if (bytes.empty() || !device.UploadPreset(slot, 0, bytes))
    {
        VLM_LOG(kVlmLogError, "AudioProcessorManagerNativeCommandHandler::LoadPreset, upload preset failed");
        return;
    }
    // Comes after the accepted upload: switching earlier would play whatever the preview slot held
    // before.
    device.SwitchPreset(slot, 0);
    if (editor != nullptr)
        editor->switchCabFxByCabSim();
}
} // namespace

// The mutex is held for the whole load, the upload included, so two loads cannot mix one amp's
// library state with another's upload. The answer is set to OK before the device is tried: an
// upload the device refuses leaves it at OK, but an exception from the migration still lands in
// the handlers below and turns it into a load failure.
void AudioProcessorManagerNativeCommandHandler::loadPreset(NativeContext& c)
{
    const std::lock_guard<std::mutex> scope(loadPresetMutex);
    const std::string id = textParam(*c.params, "id");
    try
    {
        if (library().loadAmpWithId(id) == nullptr)
        {
            *c.result = failure("Load preset fail, the amp is not in the library");
            VLM_LOG(kVlmLogLog, "result = %s", c.result->toStyledString().c_str());
            return;
        }
        (*c.result)["response"] = 0;
        (*c.result)["description"] = "OK";
        recordOpenAmp(appModel(), id);
        if (const auto device = connectedDevice())
            uploadLoadedAmp(library(), *device, editor);
    }
    catch (const Amp2ModelExceptionType& error)
    {
        // The reason is a set of bits, so the format bit is tested with a mask; without that bit
        // the result stays as it was.
        VLM_LOG(kVlmLogError, "catch error. e = %d", error.reason);
        if ((error.reason & Amp2ModelExceptionType::kInvalidFileFormat) != 0)
            *c.result = loadFailure();
    }
    catch (const std::exception& error)
    {
        // A migration rule that throws: the amp is as unreadable as bad JSON.
        VLM_LOG(kVlmLogError, "LoadPreset failed, what = %s", error.what());
        *c.result = loadFailure();
    }
    VLM_LOG(kVlmLogLog, "result = %s", c.result->toStyledString().c_str());
}

// Saves along one of two paths, chosen by where the player's amp lives. A library amp is first
// checked for being a factory amp, then for being listed under a category, and only then written.
// A device amp goes through saveDeviceAmp, and its entry in the device's list is then migrated and
// uploaded to the same place.
void AudioProcessorManagerNativeCommandHandler::savePreset(NativeContext& c)
{
    const std::string icon = textParam(*c.params, "smallIconData");
    // The player's amp is saved, never a preview or a run's settings.
    const PlayersAmp players = currentAmp().playersAmp();
    if (!players.device)
    {
        // The page offers "Save as" for these.
        if (PresetManager::isFactoryAmp(players.record.id))
            *c.result = failure("A factory amp cannot be overwritten: save it under a new name with \"Save as\"");
        else if (!players.record.listed || library().listingCategory(players.record.id).empty())
            *c.result = failure("The amp is not in the library: keep it under a name with \"Save as\"");
        else
            *c.result = library().saveAmp(icon);
        return;
    }
    // The amp came from a device, but that device may be gone by now; then nothing is saved.
    const auto device = connectedDevice();
    if (device == nullptr)
        return;
    const int model = players.model;
    const int type = players.type;
    library().saveDeviceAmp(*device, players.record.name, model, type, icon);
    // Fetched after saveDeviceAmp, so that the entry uploaded below is the one the list holds once
    // that call is done.
    const std::vector<Json::Value> list = device->GetPresetList();
    // Mind the order of the arguments: ToSlotIndex takes type, then model, but UploadPreset takes
    // model, then type.
    const int slot = device->ToSlotIndex(type, model);
    // The index is checked against the list before it is used: with 4 entries, 0 to 3 pass and 4
    // is refused.
    if (device->GetBinaryPresetConverter() == nullptr || slot < 0 || slot >= static_cast<int>(list.size()))
        return;
    const Json::Value& entry = list[static_cast<std::size_t>(slot)];
    const Json::Value migrated = MigratePreset(entry["meta"], entry["data"]);
    if (migrated.isNull())
    {
        VLM_LOG(kVlmLogError, "SavePreset error, MigratePreset failed");
        return;
    }
    const auto bytes = buildDevicePreset(*device, styled(migrated), styled(entry["meta"]), styled(entry["template"]));
    if (!bytes.empty())
        *c.result = device->UploadPreset(model, type, bytes);
}

// The result is the new amp's id. An empty id means nothing was saved, and the amp that was open
// stays the open one.
void AudioProcessorManagerNativeCommandHandler::saveAsPreset(NativeContext& c)
{
    const std::string name = textParam(*c.params, "name");
    const std::string icon = textParam(*c.params, "smallIconData");
    const std::string id = library().saveAsAmp(name, textParam(*c.params, "category"), icon);
    *c.result = id;
    if (id.empty())
        return;
    // The new amp is the open one: the next "Save" writes it, never the amp
    // it was made from.
    library().openSavedAmp(id, name, icon);
    recordOpenAmp(appModel(), id);
}

// A place in a category's list: 0 puts the amp first, the list's length
// last; anything else is refused (logged), nothing copied.
std::optional<int> AudioProcessorManagerNativeCommandHandler::placeInCategory(const Json::Value& params,
                                                                             const char* key, int absent)
{
    // The length itself is a valid place, as it means "behind the last": with 3 amps in the
    // category, 0 to 3 are accepted and 4 is refused.
    const int length =
        static_cast<int>(library().getPresetList().ampsOfCategory(textParam(params, "toCategory")).size());
    std::string why;
    // kPlaceRequired is a marker, not a place: it picks the reader that has no fallback. Another
    // value of "absent" is handed on as the place to use when the key is missing, even one outside
    // the range, such as the -1 of movePreset.
    const std::optional<int> place = absent == kPlaceRequired
                                         ? indexParam(params, key, 0, length, &why)
                                         : optionalIndexParam(params, key, absent, 0, length, &why);
    if (!place)
        VLM_LOG(kVlmLogError, "the amp's place is refused: %s", why.c_str());
    return place;
}

// The && keeps copyAmp from running, and the empty position from being read, when the place was
// refused; the result is then false.
void AudioProcessorManagerNativeCommandHandler::copyPreset(NativeContext& c)
{
    const std::optional<int> position = placeInCategory(*c.params, "toPos", kPlaceRequired);
    *c.result = position
                && library().copyAmp(textParam(*c.params, "id"), textParam(*c.params, "toCategory"), *position, nullptr);
}

// Moves a library amp into a device slot: the target is checked, the pack's files are read, the
// data is migrated and uploaded, and the device's entry is brought in line. The library's amp is
// deleted last, so each return of false above leaves it where it was.
bool AudioProcessorManagerNativeCommandHandler::moveToDevice(const Json::Value& params)
{
    const auto device = connectedDevice();
    if (device == nullptr)
        return false;
    const std::string id = textParam(params, "id");
    const std::string folder = MivoAmp2HelperInstance().docGlobalPresetItem(processor->getCategoryPath(id), id);
    const std::optional<int> slotType = indexParam(params, "type");
    const std::optional<int> slotModel = indexParam(params, "model");
    if (folder.empty() || !slotType || !slotModel)
        return false;
    // Say type 1, model 9 is off the device's list: ToSlotIndex answers 0 although the type is not
    // 0, so the move is refused. Type 0, model 0 also answers 0 and passes. Without this check the
    // amp would overwrite the first slot.
    const int type = *slotType;
    const int model = *slotModel;
    // The device answers slot 0 for a place off its list: only (0, 0) is that.
    if (type < 0 || model < 0 || (device->ToSlotIndex(type, model) == 0 && (type != 0 || model != 0)))
    {
        VLM_LOG(kVlmLogError, "MovePreset refused: the device has no slot of type %d, model %d", type, model);
        return false;
    }
    const std::string dataText = ProductHelper::dataWithContentsOfFile(ProductHelper::pathConcat(folder, "data.json"));
    const std::string metaText = ProductHelper::dataWithContentsOfFile(ProductHelper::pathConcat(folder, "meta.json"));
    const std::string templateText =
        ProductHelper::dataWithContentsOfFile(ProductHelper::pathConcat(folder, "template.json"));
    if (device->GetBinaryPresetConverter() == nullptr)
        return false;
    Json::Value data;
    Json::Value meta;
    if (!parseDocumentText(dataText, data) || !parseDocumentText(metaText, meta))
    {
        VLM_LOG(kVlmLogLog, "MovePreset error. parse data failed");
        return false;
    }
    data = MigratePreset(meta, data);
    if (data.isNull())
    {
        VLM_LOG(kVlmLogError, "MovePreset error, MigratePreset failed");
        return false;
    }
    // Only the data is written out anew, because the migration may have changed it; meta and
    // template are sent as the very text of their files.
    const auto bytes = buildDevicePreset(*device, styled(data), metaText, templateText);
    if (bytes.empty() || !device->UploadPreset(model, type, bytes))
        return false;
    Json::Value templ;
    // Meta is parsed a second time so that the device's entry gets what the file says, whatever
    // the migration did to the object passed to it.
    if (parseDocumentText(metaText, meta) && parseDocumentText(templateText, templ))
    {
        const std::string icon = Amp2Model::iconOfAmpWithPack(folder);
        device->UpdatePresetEntry(static_cast<std::size_t>(device->ToSlotIndex(type, model)), [&](Json::Value& entry) {
            entry["data"] = data;
            entry["meta"] = meta;
            entry["template"] = templ;
            entry["icon"] = icon;
        });
    }
    // Must stay behind the upload: deleted earlier, the amp would be lost when the device refuses
    // it.
    library().deleteAmp(id);
    return true;
}

// Serves two kinds of move. With both "type" and "model" the target is a device slot and the
// answer is true or false. Otherwise the target is a category, and success is an object with
// "succeeded" and "newAmpId". The false set at the start is the answer of a category move that
// fails.
void AudioProcessorManagerNativeCommandHandler::movePreset(NativeContext& c)
{
    const Json::Value& params = *c.params;
    *c.result = false;
    // The object test comes first because isMember may not be called on a string, number or array.
    if (params.isObject() && params.isMember("type") && params.isMember("model"))
    {
        *c.result = moveToDevice(params);
        return;
    }
    // Without "toPos" the amp goes to the end.
    const std::optional<int> position = placeInCategory(params, "toPos", -1);
    std::string newId;
    if (position && library().moveAmp(textParam(params, "id"), textParam(params, "toCategory"), *position, &newId))
    {
        Json::Value moved(Json::objectValue);
        moved["succeeded"] = true;
        // The amp may go by another id after the move, so the page must use this one from here on.
        moved["newAmpId"] = newId;
        *c.result = moved;
    }
}

// An id in the parameters decides which amp goes; without one the current amp is meant, unless it
// is a device's.
void AudioProcessorManagerNativeCommandHandler::deletePreset(NativeContext& c)
{
    const std::string id = textParam(*c.params, "id");
    if (!id.empty())
    {
        library().deleteAmp(id);
        return;
    }
    // The current amp, through the library so that its category list follows;
    // a device amp has no library folder.
    if (!currentAmp().getBool("is_remote"))
        library().deleteAmp(currentAmp().getAmpId());
}

// The library's outcome is not passed on: c.result stays as it came in.
void AudioProcessorManagerNativeCommandHandler::renamePreset(NativeContext& c)
{
    library().renameAmp(textParam(*c.params, "id"), textParam(*c.params, "name"));
}

void AudioProcessorManagerNativeCommandHandler::getLocalPresets(NativeContext& c)
{
    (*c.result)["content"] = library().getLocalPresets(textParam(*c.params, "id"));
}

void AudioProcessorManagerNativeCommandHandler::loadLocalPreset(NativeContext& c)
{
    library().loadLocalPreset(textParam(*c.params, "id"), textParam(*c.params, "name"));
}

void AudioProcessorManagerNativeCommandHandler::saveLocalPreset(NativeContext& c)
{
    library().saveLocalPreset(textParam(*c.params, "id"), textParam(*c.params, "name"));
}

void AudioProcessorManagerNativeCommandHandler::deleteLocalPreset(NativeContext& c)
{
    library().deleteLocalPreset(textParam(*c.params, "id"), textParam(*c.params, "name"));
}

// Unlike loading, saving and deleting a local preset, this hands the library's answer to the page.
// The key "newname" is all lower case.
void AudioProcessorManagerNativeCommandHandler::renameLocalPreset(NativeContext& c)
{
    *c.result = library().renameLocalPreset(textParam(*c.params, "id"), textParam(*c.params, "name"),
                                            textParam(*c.params, "newname"));
}

// The page is told to refresh its custom amps only when the library reports success; the result
// carries the same flag.
void AudioProcessorManagerNativeCommandHandler::migrateAmp1Presets(NativeContext& c)
{
    const bool migrated = library().migrateAmp1Presets();
    *c.result = migrated;
    if (migrated)
        notifyPage(vlm::page::notify("refreshCustomAmp"));
}
