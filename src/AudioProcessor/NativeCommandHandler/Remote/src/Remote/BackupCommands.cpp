// Backups of the device's whole preset list on the computer, and putting one back.
#include "Remote/RemoteNativeCommandHandler.h"
#include "Remote/RemoteParams.h"

#include "ExternalDevice/HardwareDeviceContext.h"
#include "Files/DocumentText.h"
#include "Helper/MivoAmp2Helper.h"
#include "Library/PresetManager.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandEditor.h"
#include "Processor/VlmAudioProcessor.h"
#include "VlmModel/Amp2BlockMigrator/PresetMigrator.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace
{
// A slot file as JSON (comments allowed); nothing when missing or unreadable.
std::optional<Json::Value> readSlotFile(const std::filesystem::path& file)
{
    // A file that cannot be opened leaves the stream in a failed state, which is tested below
    // together with the parse. The caller therefore sees one result for missing and for malformed
    // files.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Json::Value value;
    if (!in || !parseDocumentText(text.str(), value))
        return std::nullopt;
    return value;
}

// The backup's slots, in slot order and migrated, ready for the upload;
// nothing when a slot's files do not read or its migration fails.
std::optional<std::vector<vlmhw::DeviceModel::JsonItem>> restoreList(const HardwareDeviceContext& device,
                                                                     const std::filesystem::path& backup)
{
    const auto migrator = MivoAmp2::PresetMigratorFactory().Create();
    std::vector<vlmhw::DeviceModel::JsonItem> list;
    // The device's own type and model counts drive the loops, so a backup must hold a folder for
    // each slot of the connected device.
    const int types = static_cast<int>(device.GetPresetTypeCount());
    const int models = static_cast<int>(device.GetPresetModelCount());
    for (int type = 0; type < types; ++type)
        for (int model = 0; model < models; ++model)
        {
            // Each slot has a folder named by its index, for example 0/data.json, 0/meta.json and
            // 0/template.json for slot 0.
            const std::filesystem::path folder = backup / std::to_string(device.ToSlotIndex(type, model));
            auto data = readSlotFile(folder / "data.json");
            auto meta = readSlotFile(folder / "meta.json");
            auto templ = readSlotFile(folder / "template.json");
            // One unreadable slot gives up the whole list, so a restore cannot start with only
            // part of the presets.
            if (!data || !meta || !templ)
                return std::nullopt;
            // This refers into meta and does not copy, so the migrator must get the old version
            // before the field is overwritten with 2.0 below. A version that is missing or not a
            // string is passed on as empty text.
            const Json::Value& version = (*meta)["version"];
            Json::Value migrated = migrator->MigrateAndReturnNullIfExcept(
                version.isString() ? version.asString() : std::string(), *data);
            // A null value is how the migrator reports a failure. Like an unreadable file, it ends
            // the whole restore.
            if (migrated.isNull())
                return std::nullopt;
            (*meta)["version"] = "2.0";
            Json::Value preset(Json::objectValue);
            preset["data"] = std::move(migrated);
            preset["meta"] = std::move(*meta);
            preset["template"] = std::move(*templ);
            list.emplace_back(std::move(preset), type, model);
        }
    return list;
}
} // namespace

void RemoteNativeCommandHandler::backupAllPresets(NativeContext& context)
{
    *context.result = false;
    // The result is already false, so without a device or a readable name the command simply
    // returns with that answer.
    const auto device = vlm::remote::connectedDevice();
    std::string name;
    if (device != nullptr && vlm::remote::readText(*context.params, "name", name))
        *context.result = editor->getProcessor()->getPresetManager().backupRemotePresets(*device, name);
}

void RemoteNativeCommandHandler::getAllBackupPresets(NativeContext& context)
{
    *context.result = Json::Value(Json::arrayValue);
    // Without a device the page still gets an array, an empty one, and can treat both cases alike.
    if (const auto device = vlm::remote::connectedDevice())
        *context.result = editor->getProcessor()->getPresetManager().getAllBackupPresets(*device);
}

void RemoteNativeCommandHandler::deleteBackupPresets(NativeContext& context)
{
    *context.result = false;
    const auto device = vlm::remote::connectedDevice();
    std::string id;
    if (device != nullptr && vlm::remote::readText(*context.params, "id", id))
        *context.result = editor->getProcessor()->getPresetManager().deleteBackupPresets(*device, id);
}

void RemoteNativeCommandHandler::restoreBackupPresets(NativeContext& context)
{
    *context.result = false;
    auto device = vlm::remote::connectedDevice();
    std::string id;
    // Uploads never interleave on the device's slots: one restore at a time.
    if (device == nullptr || device->GetDeviceModelName().empty() || restoring
        || !vlm::remote::readText(*context.params, "id", id))
        return;
    // The preset manager has to accept the id for this device before the slot files are read.
    if (!editor->getProcessor()->getPresetManager().restoreBackupPresets(*device, id))
        return;
    const std::filesystem::path backup =
        std::filesystem::path(MivoAmp2HelperInstance().folderOfRemotePresetWarehouse(device->GetDeviceModelName())) / id;
    // All slots are read and migrated before any state changes. A bad backup therefore returns
    // with device events still on and no restore marked as running.
    auto list = restoreList(*device, backup);
    if (!list)
        return;
    // Device events stay off during the upload and come back when the progress callback reports
    // its end.
    editor->setDeviceEventsEnabled(false);
    // Set before the worker starts, because the worker clears it. Set afterwards, it could
    // overwrite that clearing and block later restores.
    restoring = true;
    // The command answers true once this worker has been started. How the upload goes reaches the
    // page only through the progress notices.
    workers.start("Remote.RestoreBackupPresets", [this, device, list = std::move(*list)] {
        // Clears the flag in its destructor, so it is reset when the upload call returns and also
        // when it throws. Otherwise each later restore would be refused.
        struct Done
        {
            std::atomic<bool>& flag;
            ~Done() { flag = false; }
        } done{restoring};
        // Both -1 and 100 end the progress, so either one turns device events back on. The page
        // gets every value, these two included.
        device->UploadAllPresetsJsonContent(list, [this](int percent) {
            if (percent == -1 || percent == 100)
                editor->setDeviceEventsEnabled(true);
            VLM_LOG(kVlmLogLog, "..... progress %d", percent);
            notifyWhenPageExists("Remote.RestorePresetsProgress", percent);
        });
    });
    // Ended workers start nothing: the flags go back.
    if (workers.ending())
    {
        // The worker's body, which would normally reset both, does not run in this case. The
        // command leaves with the false set at its start.
        restoring = false;
        editor->setDeviceEventsEnabled(true);
        return;
    }
    *context.result = true;
}
