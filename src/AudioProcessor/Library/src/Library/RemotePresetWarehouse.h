#pragma once

#include <json/json.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The backups of a device model's presets on disk: a folder per model
// ("RemotePresetsWarehouse/<model>") with the list "warehouse.json" and one
// folder per backup (named by its id) holding one folder per slot.
//
// Every operation on one model's warehouse holds that model's lock, so two
// device threads never interleave their changes of "warehouse.json".
namespace vlm::library
{
// The lock of one device model's warehouse; lives for the whole run.
std::mutex& warehouseLock(const std::string& model);

// The model's list of backups; an empty array when there is none.
Json::Value GetAllBackupPresetsInternal(const std::string& model);

// Removes the backup's entry and folder; false when the list has no such
// entry or the id is no backup id.
bool DeleteBackupPresetsInternal(const std::string& model, const std::string& backupId);

// Removes every listed backup the predicate picks, entry and folder, and
// rewrites the list when one was found; answers whether one was. A folder
// that cannot be removed is logged; its entry goes all the same.
bool removeBackupsWhere(const std::string& model, const std::function<bool(const Json::Value&)>& picks);

// The session ids of the listed backups of one serial number.
std::set<std::uint32_t> usedSessionIds(const Json::Value& list, const std::string& serialNumber);

// The first free session id at or after `first`, stepping by two (by three
// over the top so 0 is never reached); throws std::runtime_error when 1024
// candidates are all used.
std::uint32_t FindFreeSessionId(const std::set<std::uint32_t>& used, std::uint32_t first);

// Writes one backup of the presets (slot order) into the model's warehouse
// and appends its entry to the list, which is the answer; null when nothing
// was written.
class BackupRemotePresetsHelper
{
public:
    virtual ~BackupRemotePresetsHelper() = default;
    // The new list entry; `list` is the list before this backup.
    virtual Json::Value CreateBakupInfo(const std::string& name, const Json::Value& list) const;
    Json::Value operator()(const std::vector<Json::Value>& presets, const std::string& name,
                           const std::string& model) const;
};

// A backup made for a device's preset migration: its entry also holds the
// device's serial number ("sn") and a session id ("sid") that no other
// backup of that serial number has.
class BackupRemotePresetsForMigrationHelper : public BackupRemotePresetsHelper
{
public:
    explicit BackupRemotePresetsForMigrationHelper(std::string serialNumber) : serialNumber(std::move(serialNumber)) {}
    Json::Value CreateBakupInfo(const std::string& name, const Json::Value& list) const override;

private:
    std::string serialNumber;
};

// The model's warehouse folder, and one backup's folder (empty for an id
// that is no backup id, so nothing outside the warehouse is ever named).
std::string warehouseFolder(const std::string& model);
std::string backupFolder(const std::string& model, const std::string& backupId);
// The list file of the model's warehouse.
std::string warehouseListPath(const std::string& model);
// Reads the list into `list`: an empty array when the file is missing.
// False (logged) when the file is no JSON array: it is then left alone.
bool readWarehouseList(const std::string& path, Json::Value& list);
} // namespace vlm::library
