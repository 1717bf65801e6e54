// The device's preset slots: reading them, loading one as the current amp,
// writing an amp into one, and copying one into the library.
#include "Remote/RemoteNativeCommandHandler.h"
#include "Remote/RemoteParams.h"

#include "NativeCommandHandler/CommandParams.h"

#include "AudioProcessorManager/DevicePresetUpload.h"
#include "ExternalDevice/HardwareDeviceContext.h"
#include "Files/AtomicFile.h"
#include "Files/DocumentText.h"
#include "Helper/MivoAmp2Helper.h"
#include "Library/PresetManager.h"
#include "Library/SaveDataInfo.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandEditor.h"
#include "PresetSlotRequests.h"
#include "Processor/VlmAudioProcessor.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// An array of records, each with the type, model and document of a slot that failed to load.
const char* const kLoadFailures = "LoadPresetCrash.json";
// Cut off the slot's icon in saveHwPresetToSw, which hands the library only the base64 text.
const std::string kIconPrefix = "data:image/png;base64,";

struct Slot
{
    int type = 0;
    int model = 0;
};

// (type, model) of the parameters; false when either is missing or not a whole number.
bool readSlot(const Json::Value& params, Slot& slot)
{
    // The type is read first; when that fails, the model is not read and keeps the caller's value.
    return vlm::remote::readInt(params, "type", slot.type) && vlm::remote::readInt(params, "model", slot.model);
}

// The slot's document through the converter and up to the device.
bool uploadSlot(const HardwareDeviceContext& device, const Slot& slot, bool& migrated)
{
    // Tells the caller that the document could be converted, separately from the returned outcome
    // of the upload. It stays true when encoding or uploading fails afterwards.
    migrated = false;
    const Json::Value entry = vlm::remote::slotEntry(device, device.ToSlotIndex(slot.type, slot.model));
    if (device.GetBinaryPresetConverter() == nullptr)
        return false;
    // The converted data goes only into the upload; this function leaves the cached slot as it
    // was.
    const Json::Value data = vlm::ampcommands::MigratePreset(entry["meta"], entry["data"]);
    if (data.isNull())
        return false;
    migrated = true;
    const auto bytes = vlm::ampcommands::buildDevicePreset(device, vlm::ampcommands::styled(data),
                                                           vlm::ampcommands::styled(entry["meta"]),
                                                           vlm::ampcommands::styled(entry["template"]));
    // No bytes means the preset could not be encoded, and nothing is sent. UploadPreset takes the
    // model before the type, the reverse of ToSlotIndex.
    return !bytes.empty() && device.UploadPreset(slot.model, slot.type, bytes);
}

// The connection's dump folder: the one sub-folder of "RemotePresetDump".
std::filesystem::path dumpFolder()
{
    // With an error code, a missing root gives an empty range instead of an exception, and the
    // function returns an empty path.
    std::error_code error;
    const std::filesystem::path root = std::filesystem::path(MivoAmp2HelperInstance().docPath()) / "RemotePresetDump";
    for (const auto& item : std::filesystem::directory_iterator(root, error))
        if (item.is_directory(error))
            return item.path();
    return {};
}

// The result is an array whatever the file holds, so recordLoadFailure can append to it directly.
// A file that cannot be opened gives an empty list without a log line, as before the first
// failure; unreadable text or another JSON type gives an empty list and a logged error.
Json::Value readFailures(const std::filesystem::path& file)
{
    Json::Value failures(Json::arrayValue);
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return failures;
    std::stringstream text;
    text << in.rdbuf();
    Json::Value read;
    if (!parseDocumentText(text.str(), read))
        VLM_LOG(kVlmLogError, "Fail to parse file: %s", kLoadFailures);
    else if (!read.isArray())
        VLM_LOG(kVlmLogError, "Data corrupted in %s", kLoadFailures);
    else
        failures = read;
    return failures;
}
} // namespace

// Shared by the readers of a single slot: it finds the cached entry and lets pick choose the part
// to answer with. Without a connected device the result is left as the caller set it.
void RemoteNativeCommandHandler::answerFromSlot(NativeContext& context,
                                                const std::function<Json::Value(const Json::Value&)>& pick) const
{
    const auto device = vlm::remote::connectedDevice();
    if (device == nullptr)
        return;
    // Off the grid, or unreadable, is slot 0, as the device's own lookup answers.
    Slot slot;
    // The return value is ignored on purpose, since this lookup falls back rather than fails.
    readSlot(*context.params, slot);
    *context.result = pick(vlm::remote::slotEntry(*device, device->ToSlotIndex(slot.type, slot.model)));
}

void RemoteNativeCommandHandler::getCurrentPresetSlot(NativeContext& context)
{
    const auto device = vlm::remote::connectedDevice();
    if (device == nullptr)
        return;
    const auto [type, model] = device->GetCurrentPresetSlot();
    Json::Value slot(Json::objectValue);
    slot["type"] = type;
    slot["model"] = model;
    *context.result = slot;
}

void RemoteNativeCommandHandler::panelOfAmp(NativeContext& context)
{
    // The template is passed on as stored, with no check of its type, unlike the icon and the name
    // below.
    answerFromSlot(context, [](const Json::Value& entry) { return entry["template"]; });
}

void RemoteNativeCommandHandler::dataUrlOfAmpIcon(NativeContext& context)
{
    // A missing icon becomes an empty string, so the page gets text either way.
    answerFromSlot(context, [](const Json::Value& entry) {
        return Json::Value(entry["icon"].isString() ? entry["icon"].asString() : std::string());
    });
}

void RemoteNativeCommandHandler::nameOfAmp(NativeContext& context)
{
    answerFromSlot(context, [](const Json::Value& entry) {
        // Reading a missing key of a const value gives null and adds nothing, so a slot without
        // meta or displayName ends as an empty string.
        const Json::Value& name = entry["meta"]["displayName"];
        return Json::Value(name.isString() ? name.asString() : std::string());
    });
}

void RemoteNativeCommandHandler::getCategories(NativeContext& context)
{
    if (const auto device = vlm::remote::connectedDevice())
        *context.result = device->MakePresetWithCategoryAndDescription();
}

// Makes a slot's preset the current amp. A failed load falls back to the default amp, marks the
// slot and records the failure; the answer is true only when the preset itself was loaded.
void RemoteNativeCommandHandler::loadPreset(NativeContext& context)
{
    *context.result = false;
    const auto device = vlm::remote::connectedDevice();
    if (device == nullptr)
        return;
    // Starting from -1 lets the log line below show a value that was never read, where 0 would
    // look like a real slot.
    Slot slot{-1, -1};
    const bool read = readSlot(*context.params, slot);
    if (!read || !vlm::remote::onGrid(*device, slot.type, slot.model))
    {
        VLM_LOG(kVlmLogError, "RemoteNativeCommandHandler::LoadPreset error, invalid preset slot index type: %d, model: %d",
                slot.type, slot.model);
        return;
    }
    const int index = device->ToSlotIndex(slot.type, slot.model);
    const Json::Value& notify = vlm::commands::member(*context.params, "notify_device");
    // The device follows unless the page sends an explicit false; an absent or non-boolean value
    // counts as true.
    const bool notifyDevice = notify.isBool() ? notify.asBool() : true;
    const Json::Value entry = vlm::remote::slotEntry(*device, index);
    PresetManager& presets = editor->getProcessor()->getPresetManager();

    bool loaded = false;
    // A slot marked by an earlier failure is not loaded, and the current amp stays. The answer
    // remains false and the attempt is still recorded below.
    if (!(entry["isCorrupted"].isBool() && entry["isCorrupted"].asBool()))
    {
        // A throw leaves loaded false, so it takes the same fallback as a plain refusal instead of
        // escaping to the command's caller.
        try
        {
            loaded = presets.loadDevicePreset(entry, slot.model, slot.type);
        }
        catch (const std::exception& e)
        {
            VLM_LOG(kVlmLogError, "LoadDevicePresetWithErrorReplacing error, an exception has been thrown, what = %s",
                    e.what());
        }
        catch (...)
        {
            VLM_LOG(kVlmLogError, "LoadDevicePresetWithErrorReplacing error, an unknown exception has been thrown");
        }
        if (loaded)
        {
            // Without a program number for the slot the device is not switched, but the load still
            // counts as a success.
            uint8_t program = 0;
            if (notifyDevice && device->TranslateTypeModelToPC(1, slot.type, slot.model, program))
                device->SwitchPreset(program, 0);
            *context.result = true;
        }
        else
        {
            // The player keeps a working amp; the slot is marked so it is not tried again.
            presets.loadAmpWithId(editor->defaultAmpId());
            // The mark goes into the cached entry, where the isCorrupted test above finds it on
            // the next request.
            device->UpdatePresetEntry(static_cast<std::size_t>(index),
                                      [](Json::Value& stored) { stored["isCorrupted"] = true; });
        }
    }
    // The slot is looked up again because entry was copied before the mark was set; the record
    // then shows the slot as it is now.
    if (!loaded)
        recordLoadFailure(slot.type, slot.model, vlm::remote::slotEntry(*device, index));
    // Reached after a success, a fallback and a skipped slot alike; only the early returns above
    // miss it.
    editor->switchCabFxByCabSim();
}

// Reads the whole list, appends one record and writes the list back. Records are not merged, so a
// slot that fails twice appears twice.
void RemoteNativeCommandHandler::recordLoadFailure(int type, int model, const Json::Value& entry)
{
    const std::filesystem::path folder = dumpFolder();
    // The dump folder is not created here; without one the failure is only logged.
    if (folder.empty())
    {
        VLM_LOG(kVlmLogError, "no dump file folder path !");
        return;
    }
    const std::filesystem::path file = folder / kLoadFailures;
    Json::Value failures = readFailures(file);
    Json::Value record(Json::objectValue);
    record["type"] = type;
    record["model"] = model;
    record["preset"] = entry;
    failures.append(record);
    vlm::files::writeJsonFileAtomically(failures, file.string());
}

// Writes the amp into a slot under the given name and icon. True means only that the job was
// handed to a worker; the outcome follows in Remote.SavePresetResult.
void RemoteNativeCommandHandler::savePreset(NativeContext& context)
{
    *context.result = false;
    auto device = vlm::remote::connectedDevice();
    Slot slot;
    std::string name;
    std::string icon;
    if (device == nullptr || !readSlot(*context.params, slot) || !vlm::remote::readText(*context.params, "name", name)
        || !vlm::remote::readText(*context.params, "iconData", icon))
        return;
    // The values are captured by copy and the device by shared pointer, because the job can
    // outlast this call and its context.
    workers.start("Remote.SavePreset", [this, device, slot, name, icon] {
        bool outcome = false;
        // The grid is checked inside the job, so a slot off the grid is answered with true first
        // and then reported as false by the notice.
        if (vlm::remote::onGrid(*device, slot.type, slot.model))
        {
            // Must come before uploadSlot, which takes the document to send from the cached slot
            // and not from these arguments.
            editor->getProcessor()->getPresetManager().saveDeviceAmp(*device, name, slot.model, slot.type, icon);
            bool migrated = false;
            outcome = uploadSlot(*device, slot, migrated);
        }
        notifyWhenPageExists("Remote.SavePresetResult", outcome);
    });
    *context.result = true;
}

// Follows the same course as savePreset, but takes the amp by its id and afterwards has the device
// reload the slot if it is the one playing.
void RemoteNativeCommandHandler::savePresetWithId(NativeContext& context)
{
    *context.result = false;
    auto device = vlm::remote::connectedDevice();
    Slot slot;
    std::string ampId;
    if (device == nullptr || !readSlot(*context.params, slot) || !vlm::remote::readText(*context.params, "ampId", ampId))
        return;
    workers.start("Remote.SavePresetWithId", [this, device, slot, ampId] {
        bool outcome = false;
        if (vlm::remote::onGrid(*device, slot.type, slot.model))
        {
            editor->getProcessor()->getPresetManager().saveDeviceAmpWithId(*device, ampId, slot.model, slot.type);
            bool migrated = false;
            outcome = uploadSlot(*device, slot, migrated);
            // The device reloads the slot it is playing.
            if (migrated)
            {
                // The device itself is asked which slot it plays. If the request fails, no switch
                // is sent and the outcome of the save stays as it is.
                GetCurrentPresetSlotSession playing;
                playing.SetTimeout(3000);
                const int index = device->ToSlotIndex(slot.type, slot.model);
                // The session's type and model are read only after Perform succeeded. Both slots
                // are compared as flat indexes, so one comparison covers type and model.
                if (device->Perform(playing) && device->ToSlotIndex(playing.GetType(), playing.GetModel()) == index)
                    device->SwitchPreset(index, 0);
            }
        }
        notifyWhenPageExists("Remote.SavePresetWithIdResult", outcome);
    });
    *context.result = true;
}

// Copies a cached slot into the library under a category; nothing is written to the device. The
// parameters are checked before the job starts, so a bad position is refused in the direct answer.
void RemoteNativeCommandHandler::saveHwPresetToSw(NativeContext& context)
{
    *context.result = false;
    auto device = vlm::remote::connectedDevice();
    Slot slot;
    std::string category;
    if (device == nullptr || !readSlot(*context.params, slot)
        || !vlm::remote::readText(*context.params, "category", category))
        return;
    // Without "pos" the amp goes to the end of the category; a place past
    // the end (or before the start) is refused.
    const int length =
        static_cast<int>(editor->getProcessor()->getPresetManager().getPresetList().ampsOfCategory(category).size());
    std::string why;
    // An absent "pos" comes back as -1, while a refused one comes back empty with the reason in
    // why. The two must stay apart, as -1 is passed on as the position.
    const std::optional<int> pos = vlm::commands::optionalIndexParam(*context.params, "pos", -1, 0, length, &why);
    if (!pos)
    {
        VLM_LOG(kVlmLogError, "SaveHwPresetToSw refused: %s", why.c_str());
        return;
    }
    const int position = *pos;
    workers.start("Remote.SaveHwPresetToSw", [this, device, slot, category, position] {
        const Json::Value entry = vlm::remote::slotEntry(*device, device->ToSlotIndex(slot.type, slot.model));
        SaveDataInfo info;
        info.data = entry["data"];
        info.meta = entry["meta"];
        info.templ = entry["template"];
        info.downloaded = true;
        const std::string icon = entry["icon"].isString() ? entry["icon"].asString() : std::string();
        // The prefix is 22 characters long: an icon of 122 characters keeps its last 100, and one
        // of 22 or fewer becomes empty. The size test also keeps substr from throwing on a shorter
        // text.
        info.icon = icon.size() > kIconPrefix.size() ? icon.substr(kIconPrefix.size()) : std::string();
        info.category = category;
        info.position = position;
        // An empty return from saveAsWithData counts as a failed save.
        const bool outcome = !editor->getProcessor()->getPresetManager().saveAsWithData(info).empty();
        notifyWhenPageExists("Remote.SaveHwPresetToSwResult", outcome);
    });
    *context.result = true;
}
