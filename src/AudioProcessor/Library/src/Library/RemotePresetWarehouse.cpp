/*
 * Stores device presets on disk as numbered slot folders inside a backup folder, and tracks the
 * backups in a JSON list per model. A backup runs under the model's lock: it reads the list, gets
 * its entry from the virtual CreateBakupInfo, writes the slots and saves the list last. Deletion
 * takes the same lock, removes the folders and then rewrites the list. The path and list-reading
 * helpers do not lock, so their callers must. The mutex is not recursive: code running under it
 * must not call a function that locks the same model again.
 */
#include "Library/RemotePresetWarehouse.h"

#include "Files/SafeNames.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "VlmModel/Amp2Base64.h"
#include "VlmModel/DocumentText.h"

#include <map>
#include <memory>
#include <random>
#include <stdexcept>

namespace vlm::library
{
namespace
{
const std::string kListFile = "warehouse.json";
// The length of "data:image/png;base64,", which the device entries' icons start with.
constexpr std::size_t kIconPrefixLength = 22;
// Bounds the search in FindFreeSessionId, so it ends even when the ids are crowded.
constexpr int kSessionIdTries = 1024;

// Writes the three documents and, if there is one, the icon of a single preset. False means a
// folder or file could not be written, which makes the caller drop the whole backup.
bool writeSlot(const Json::Value& preset, const std::string& slot)
{
    if (!ProductHelper::createDirectoryAtPath(slot))
        return false;
    // A preset that is no object is treated as null; its parts then read as null instead of
    // failing on the key lookup, and the slot keeps its number.
    const Json::Value& entry = preset.isObject() ? preset : Json::Value::nullSingleton();
    for (const char* part : {"data", "meta", "template"})
        if (!ProductHelper::writeJsonToFile(entry[part], ProductHelper::pathConcat(slot, std::string(part) + ".json")))
            return false;
    const Json::Value& icon = entry["icon"];
    // An address without picture bytes is no icon either.
    if (!icon.isString() || icon.asString().size() <= kIconPrefixLength)
    {
        VLM_LOG(kVlmLogInfo, "BackupRemotePresetsHelper::operator(), cannot find icon data");
        // A missing icon is no failure; the slot counts as written without icon.png.
        return true;
    }
    // The prefix is cut off by length and not compared, so the picture data must begin at
    // character 22.
    const std::vector<unsigned char> bytes = amp2_base64_decode(icon.asString().substr(kIconPrefixLength));
    return ProductHelper::writeDataToFile(bytes.data(), static_cast<unsigned long>(bytes.size()),
                                          ProductHelper::pathConcat(slot, "icon.png"));
}
} // namespace

std::mutex& warehouseLock(const std::string& model)
{
    static std::mutex mapLock;
    static std::map<std::string, std::unique_ptr<std::mutex>> locks;
    // Guards only the map and is released on return, before the caller locks the model's mutex.
    // Waiting for one model thus does not hold up another.
    std::lock_guard<std::mutex> scope(mapLock);
    std::unique_ptr<std::mutex>& lock = locks[model];
    if (lock == nullptr)
        lock = std::make_unique<std::mutex>();
    return *lock;
}

std::string warehouseFolder(const std::string& model)
{
    return MivoAmp2HelperInstance().folderOfRemotePresetWarehouse(model);
}

std::string backupFolder(const std::string& model, const std::string& backupId)
{
    // Callers must test for the empty answer before they use it as a path.
    if (!vlm::files::isUpperCaseUuid(backupId))
        return {};
    return ProductHelper::pathConcat(warehouseFolder(model), backupId);
}

std::string warehouseListPath(const std::string& model)
{
    return ProductHelper::pathConcat(warehouseFolder(model), kListFile);
}

bool readWarehouseList(const std::string& path, Json::Value& list)
{
    // Cleared first, so the caller has a valid empty array even when the answer is false.
    list = Json::Value(Json::arrayValue);
    if (!ProductHelper::fileExistsAtPath(path))
        return true;
    // Parsed into a separate value, so a failed read leaves nothing partial in the caller's list.
    Json::Value read;
    if (!parseDocumentFile(path, read) || !read.isArray())
    {
        VLM_LOG(kVlmLogError, "the backup list %s is damaged; left as it is", path.c_str());
        return false;
    }
    list = std::move(read);
    return true;
}

Json::Value GetAllBackupPresetsInternal(const std::string& model)
{
    VLM_LOG(kVlmLogInfo, "--->GetAllBackupPresetsInternal");
    Json::Value list;
    {
        std::lock_guard<std::mutex> scope(warehouseLock(model));
        // The result is ignored on purpose here: a damaged list is logged and shows as an empty
        // array, just like a missing one.
        readWarehouseList(warehouseListPath(model), list);
    }
    VLM_LOG(kVlmLogInfo, "<---GetAllBackupPresetsInternal");
    return list;
}

// The predicate runs while the model's lock is held, so it must not call anything that takes that
// lock.
bool removeBackupsWhere(const std::string& model, const std::function<bool(const Json::Value&)>& picks)
{
    std::lock_guard<std::mutex> scope(warehouseLock(model));
    const std::string path = warehouseListPath(model);
    Json::Value list;
    if (!ProductHelper::fileExistsAtPath(path) || !readWarehouseList(path, list))
        return false;
    bool found = false;
    Json::Value remaining(Json::arrayValue);
    for (const Json::Value& element : list)
    {
        // Elements that are no objects are kept as they are and not shown to the predicate, which
        // may therefore index by key.
        if (!element.isObject() || !picks(element))
        {
            remaining.append(element);
            continue;
        }
        found = true;
        // An entry without a string id yields an empty folder name, so nothing is deleted on disk,
        // but the entry still leaves the list.
        const std::string folder = backupFolder(model, element["id"].isString() ? element["id"].asString() : "");
        if (folder.empty() || !ProductHelper::removeItemAtPath(folder))
            VLM_LOG(kVlmLogError, "deletePerDeviceMigrationBackupPresets error, delete folder failed: %s",
                    folder.c_str());
    }
    if (found)
        ProductHelper::writeJsonToFile(remaining, path);
    return found;
}

bool DeleteBackupPresetsInternal(const std::string& model, const std::string& backupId)
{
    VLM_LOG(kVlmLogInfo, "--->DeleteBackupPresetsInternal, device model: %s, uuid: %s", model.c_str(),
            backupId.c_str());
    bool found = false;
    // An id from outside names a folder only when it is a backup id.
    if (!vlm::files::isUpperCaseUuid(backupId))
        VLM_LOG(kVlmLogError, "DeleteBackupPresetsInternal, not a backup id: %s", backupId.c_str());
    else
        found = removeBackupsWhere(model, [&](const Json::Value& element) { return element["id"] == backupId; });
    VLM_LOG(kVlmLogInfo, "<---DeleteBackupPresetsInternal, result: %s", found ? "true" : "false");
    return found;
}

// Entries of other serial numbers are skipped, so two devices may share a session id. A missing,
// negative or non-integer "sid" is skipped too.
std::set<std::uint32_t> usedSessionIds(const Json::Value& list, const std::string& serialNumber)
{
    std::set<std::uint32_t> used;
    for (const Json::Value& element : list)
        if (element.isObject() && element["sn"].isString() && element["sn"].asString() == serialNumber &&
            element["sid"].isUInt())
            used.insert(element["sid"].asUInt());
    return used;
}

// With 5 and 7 used and first 5, the answer is 9. The start value is tested as it is, so callers
// must not pass 0 if 0 is to stay out.
std::uint32_t FindFreeSessionId(const std::set<std::uint32_t>& used, std::uint32_t first)
{
    std::uint32_t candidate = first;
    for (int tried = 0; tried < kSessionIdTries; ++tried)
    {
        if (used.count(candidate) == 0)
            return candidate;
        // From 4294967294 a step of two would land on 0, so three is added to reach 1; from
        // 4294967295 two already gives 1.
        candidate += candidate == 4294967294u ? 3u : 2u; // wraps past 0 to 1
    }
    throw std::runtime_error("CreateSessionID error, unable to find valid session id");
}

// The id also names the backup's folder, and it must be an upper-case UUID because backupFolder
// resolves nothing else.
Json::Value BackupRemotePresetsHelper::CreateBakupInfo(const std::string& name, const Json::Value&) const
{
    Json::Value entry(Json::objectValue);
    entry["id"] = ProductHelper::getUUID();
    entry["created_at"] = ProductHelper::iso8601Time();
    entry["name"] = name;
    return entry;
}

Json::Value BackupRemotePresetsHelper::operator()(const std::vector<Json::Value>& presets, const std::string& name,
                                                   const std::string& model) const
{
    VLM_LOG(kVlmLogInfo, "--->BackupRemotePresetsHelper::operator()");
    if (presets.empty() || model.empty())
    {
        VLM_LOG(kVlmLogError, "BackupRemotePresetsHelper::operator error, invalid argument");
        return {};
    }
    // Held from reading the list to writing it, so no other backup or deletion of this model can
    // change the list in between.
    std::lock_guard<std::mutex> scope(warehouseLock(model));
    const std::string folder = warehouseFolder(model);
    ProductHelper::createDirectoryAtPath(folder);
    const std::string path = warehouseListPath(model);
    Json::Value list;
    // A damaged list is not overwritten: the backups it names would be lost.
    if (!readWarehouseList(path, list))
        return {};
    // Comes before any backup folder is made: the id is needed for the folder name, and an
    // exception from the session id search leaves no half-made backup.
    Json::Value entry = CreateBakupInfo(name, list);
    const std::string backup = ProductHelper::pathConcat(folder, entry["id"].asString());
    bool written = ProductHelper::createDirectoryAtPath(backup);
    // Folders are named by index, so presets[0] goes to "0". The loop stops at the first slot that
    // fails.
    for (std::size_t i = 0; written && i < presets.size(); ++i)
        written = writeSlot(presets[i], ProductHelper::pathConcat(backup, std::to_string(i)));
    list.append(entry);
    // Listed only once complete on disk; a half-written backup is removed.
    if (!written || !ProductHelper::writeJsonToFile(list, path))
    {
        VLM_LOG(kVlmLogError, "BackupRemotePresetsHelper::operator error, writing %s failed", backup.c_str());
        ProductHelper::removeItemAtPath(backup);
        return {};
    }
    VLM_LOG(kVlmLogInfo, "<---BackupRemotePresetsHelper::operator()");
    return entry;
}

Json::Value BackupRemotePresetsForMigrationHelper::CreateBakupInfo(const std::string& name,
                                                                  const Json::Value& list) const
{
    // Collected from the list the caller read under the lock, so the chosen id stays unique for
    // this serial number until the entry is saved.
    const std::set<std::uint32_t> used = usedSessionIds(list, serialNumber);
    Json::Value entry = BackupRemotePresetsHelper::CreateBakupInfo(name, list);
    entry["sn"] = serialNumber;
    VLM_LOG(kVlmLogInfo, "--->BackupRemotePresetsForMigrationHelper::CreateSessionID");
    std::random_device device("/dev/urandom");
    std::mt19937 generator(device());
    // Starts at 1, which keeps 0 from being drawn and meets the start condition of
    // FindFreeSessionId.
    std::uniform_int_distribution<std::uint32_t> draw(1u, 4294967295u);
    const std::uint32_t sid = FindFreeSessionId(used, draw(generator));
    VLM_LOG(kVlmLogInfo, "<---BackupRemotePresetsForMigrationHelper::CreateSessionID, session id: %u", sid);
    entry["sid"] = sid;
    return entry;
}
} // namespace vlm::library
