// Backups of a device's presets in the warehouse of its model: user backups
// of a connected device and the backups of its preset migration.
#include "Library/PresetManager.h"

#include "Library/RemotePresetWarehouse.h"

#include "DeviceContext.h"
#include "ExternalDevice/DevicePresetIcon.h"
#include "Log/ScopeLogger.h"
#include "Log/VlmLog.h"
#include "VlmModel/Amp2Base64.h"
#include "VlmModel/DocumentText.h"

using vlm::library::backupFolder;
using vlm::library::warehouseListPath;
using vlm::library::warehouseLock;

namespace
{
// Each name serves twice: as the file stem in a slot folder and as the key in the slot's JSON
// entry, so "meta" reads meta.json into entry["meta"].
const char* const kSlotParts[] = {"data", "meta", "template"};

// The model's list, or an empty array when it is missing or damaged.
Json::Value usableList(const std::string& model)
{
    // Takes no lock itself: loadMigrationBackupPreset and hasMigrationBackupPreset hold the
    // model's warehouseLock while they call it.
    Json::Value list;
    vlm::library::readWarehouseList(warehouseListPath(model), list);
    return list;
}

// The migration backup of the serial number and session id; null when none.
Json::Value findMigrationBackup(const Json::Value& list, const std::string& serialNumber, unsigned sid)
{
    // The first match wins. The type checks come before the conversions because jsoncpp throws
    // when asked for a string or number the value can't give; a "sid" that is negative, fractional
    // or text simply doesn't match.
    for (const Json::Value& element : list)
        if (element.isObject() && element["sn"].isString() && element["sn"].asString() == serialNumber &&
            element["sid"].isUInt() && element["sid"].asUInt() == sid)
            return element;
    // The match is returned as a copy, not a reference, since both callers pass a list that lives
    // only for the call.
    return {};
}

// "data", "meta" and "template" of one slot folder; false (logged) when a
// file is missing or no JSON.
bool readSlot(const std::string& slot, Json::Value& entry, const char* reader)
{
    // Stops at the first part that fails and leaves the parts read so far in the entry, so on
    // false the caller has to discard the entry.
    for (const char* part : kSlotParts)
    {
        const std::string path = ProductHelper::pathConcat(slot, std::string(part) + ".json");
        if (!parseDocumentFile(path, entry[part]))
        {
            VLM_LOG(kVlmLogError, "%s error, load %s: %s failed", reader, part, path.c_str());
            return false;
        }
    }
    return true;
}

// The slot's saved picture, or one drawn from its template, name and cabinet.
std::string slotIcon(const std::string& slot, const Json::Value& entry)
{
    std::string bytes;
    const std::string path = ProductHelper::pathConcat(slot, "icon.png");
    // A picture that exists but can't be read falls through to the drawn icon. The saved one goes
    // into a data URI, so the entry carries the image itself and doesn't depend on the backup
    // folder afterwards.
    if (ProductHelper::fileExistsAtPath(path) && ProductHelper::readFileAsData(path, bytes))
        return "data:image/png;base64," +
               amp2_base64_encode_lines(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // Needs the three parts in the entry already, so readSlot must have succeeded before this is
    // called.
    return MakeDevicePresetIcon(entry["data"], entry["meta"], entry["template"]);
}
} // namespace

// The helper answers with JSON, and a null answer is what counts as failure here.
bool PresetManager::backupRemotePresets(const DeviceContext& context, const std::string& name) const
{
    VLM_LOG(kVlmLogInfo, "***** backupRemotePresets *****");
    return !vlm::library::BackupRemotePresetsHelper()(context.GetPresetList(), name, context.GetDeviceModelName())
                .isNull();
}

Json::Value PresetManager::getAllBackupPresets(const DeviceContext& context) const
{
    VLM_LOG(kVlmLogInfo, "***** getAllBackupPresets *****");
    return vlm::library::GetAllBackupPresetsInternal(context.GetDeviceModelName());
}

// Works in two phases. Under the warehouse lock it checks that the backup is listed and reads each
// slot into memory; after the lock is released it changes the context's entries. Any failure in
// the first phase returns false with the context untouched.
bool PresetManager::restoreBackupPresets(DeviceContext& context, const std::string& backupId)
{
    VLM_LOG(kVlmLogInfo, "***** restoreBackupPresets '%s' *****", backupId.c_str());
    const std::string model = context.GetDeviceModelName();
    const std::string folder = backupFolder(model, backupId);
    // The device's current preset count decides which folders are read: with 4 presets, folders
    // "0" to "3" are needed. A backup holding fewer slots fails as a whole, and folders beyond the
    // count are ignored.
    const std::size_t slots = context.GetPresetList().size();
    std::vector<Json::Value> restored(slots, Json::Value(Json::objectValue));
    {
        // One lock spans the list check and the slot reads, so no other holder of this lock can
        // change the backup between them.
        std::lock_guard<std::mutex> scope(warehouseLock(model));
        const std::string path = warehouseListPath(model);
        Json::Value list;
        if (folder.empty() || !ProductHelper::fileExistsAtPath(path) || !vlm::library::readWarehouseList(path, list))
            return false;
        bool listed = false;
        // Comparing JSON values instead of calling asString lets an element whose "id" is missing
        // or no string count as a mismatch rather than throw.
        for (const Json::Value& element : list)
            listed = listed || (element.isObject() && element["id"] == Json::Value(backupId));
        if (!listed)
            return false;
        // Every slot is read before the device's list changes: a damaged
        // backup must not reach the device.
        for (std::size_t k = 0; k < slots; ++k)
        {
            const std::string slot = ProductHelper::pathConcat(folder, std::to_string(k));
            if (!readSlot(slot, restored[k], "restoreBackupPresets"))
                return false;
            // The icon comes last because drawing one uses the data, meta and template just read.
            restored[k]["icon"] = slotIcon(slot, restored[k]);
        }
    }
    for (std::size_t k = 0; k < slots; ++k)
        context.UpdatePresetEntry(k, [&](Json::Value& entry) {
            // An entry that isn't an object yet is replaced by an empty one, since string keys
            // can't be assigned on, say, an array. In an existing object only the four parts below
            // are replaced and its other members stay.
            if (!entry.isObject())
                entry = Json::Value(Json::objectValue);
            for (const char* part : {"data", "meta", "template", "icon"})
                entry[part] = std::move(restored[k][part]);
        });
    return true;
}

bool PresetManager::deleteBackupPresets(const DeviceContext& context, const std::string& backupId) const
{
    VLM_SCOPE_LOG();
    return vlm::library::DeleteBackupPresetsInternal(context.GetDeviceModelName(), backupId);
}

// Works from presets handed in rather than from a DeviceContext, and returns the helper's JSON
// itself where backupRemotePresets reduces it to a bool.
Json::Value PresetManager::backupMigrationPresets(const std::vector<Json::Value>& presets, const std::string& name,
                                                  const std::string& model, const std::string& serialNumber) const
{
    VLM_LOG(kVlmLogInfo, "***** backupRemotePresets *****");
    return vlm::library::BackupRemotePresetsForMigrationHelper(serialNumber)(presets, name, model);
}

// All or nothing: the result has slotCount entries in slot order, or is empty when no backup
// matches, its id gives no folder or one slot can't be read. The entries hold data, meta and
// template but no icon, unlike those of restoreBackupPresets.
std::vector<Json::Value> PresetManager::loadMigrationBackupPreset(const std::string& model,
                                                                  const std::string& serialNumber, unsigned slotCount,
                                                                  unsigned sid) const
{
    std::lock_guard<std::mutex> scope(warehouseLock(model));
    const Json::Value element = findMigrationBackup(usableList(model), serialNumber, sid);
    if (element.isNull())
        return {};
    VLM_LOG(kVlmLogInfo, "--->LoadMigrationBackupPreset: %s", element.toStyledString().c_str());
    // An "id" of another type is passed on as empty text instead of being converted; an empty
    // folder then ends the load before a slot path is built from it.
    const std::string folder = backupFolder(model, element["id"].isString() ? element["id"].asString() : "");
    if (folder.empty())
    {
        VLM_LOG(kVlmLogError, "LoadMigrationBackupPreset error, not a backup id");
        return {};
    }
    std::vector<Json::Value> presets;
    for (unsigned i = 0; i < slotCount; ++i)
    {
        Json::Value entry(Json::objectValue);
        if (!readSlot(ProductHelper::pathConcat(folder, std::to_string(i)), entry, "LoadMigrationBackupPreset"))
            return {};
        presets.push_back(std::move(entry));
    }
    return presets;
}

// Looks at the list only, not at the slot files, so true doesn't promise that
// loadMigrationBackupPreset will succeed.
bool PresetManager::hasMigrationBackupPreset(const std::string& model, const std::string& serialNumber,
                                             unsigned sid) const
{
    std::lock_guard<std::mutex> scope(warehouseLock(model));
    return !findMigrationBackup(usableList(model), serialNumber, sid).isNull();
}

bool PresetManager::deleteMigrationBackupPresets(const std::string& model, const std::string& backupId) const
{
    VLM_SCOPE_LOG();
    return vlm::library::DeleteBackupPresetsInternal(model, backupId);
}

bool PresetManager::deletePerDeviceMigrationBackupPresets(const std::string& model,
                                                          const std::string& serialNumber) const
{
    VLM_LOG(kVlmLogInfo, "--->deletePerDeviceMigrationBackupPresets, device model: %s, sn: %s", model.c_str(),
            serialNumber.c_str());
    // Matches on the serial number alone, so the device's backups go whatever their session id.
    const bool found = vlm::library::removeBackupsWhere(model, [&](const Json::Value& element) {
        return element["sn"].isString() && element["sn"].asString() == serialNumber;
    });
    VLM_LOG(kVlmLogInfo, "<---DeleteBackupPresetsInternal, result: %s", found ? "true" : "false");
    return found;
}
