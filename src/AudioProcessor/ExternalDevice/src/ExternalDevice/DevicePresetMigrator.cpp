/*
 * Converts the presets stored on a device and writes them back, in steps that can be picked up
 * again after a break. The factory asks the device whether migration is needed and for its session
 * id, then returns one of three policies. Two of them share a base class that reads, backs up,
 * converts, uploads, stamps the version and cleans up. The session id kept on the device ties the
 * steps together: it is set once a backup exists and cleared at the end, so a run cut short in
 * between leads the next one to the backup.
 */
#include "ExternalDevice/DevicePresetMigrator.h"

#include "Log/ScopeLogger.h"
#include "Log/VlmLog.h"

#include <stdexcept>
#include <utility>

namespace vlmhw
{
// A missing converter is thrown as a logic error, while an empty download returns null, which
// GetPresetData takes as a failed slot.
Json::Value ReadPresetSlot(DeviceModel& model, int type, int modelIndex)
{
    VLM_LOG(kVlmLogInfo, "RemoteDevicePresetDataRetriver::GetContent, get preset type: %d, model: %d", type,
            modelIndex);
    const auto converter = model.GetBinaryPresetConverter();
    if (converter == nullptr)
        throw std::logic_error("RemoteDevicePresetDataRetriver::GetContent error, preset converter cannot be nullptr");
    const std::vector<unsigned char> bytes = model.DownloadPreset(modelIndex, type);
    if (bytes.empty())
    {
        VLM_LOG(kVlmLogError, "RemoteDevicePresetDataRetriver::GetContent error, download preset failed");
        return Json::Value();
    }
    // All three parts come from the same bytes, under the keys that UploadAllMigratedPreset reads
    // when it builds the binary again.
    Json::Value document(Json::objectValue);
    document["data"] = converter->GetDataJson(bytes);
    document["meta"] = converter->GetMetaJson(bytes);
    document["template"] = converter->GetTemplateJson(bytes);
    return document;
}

namespace
{
// Used when no migration is needed: it just resets the session id on the device to 0. It has no
// delegator, so it sends no notices and touches no backups.
class CleanupOnlyDevicePresetMigrator : public DevicePresetMigrator
{
public:
    explicit CleanupOnlyDevicePresetMigrator(DeviceModel& model) : model(model) {}

    bool Migrate() override
    {
        VLM_SCOPE_LOG();
        if (model.SetPresetMigrateSessionID(0))
            return true;
        VLM_LOG(kVlmLogError, "CleanupOnlyDevicePresetMigrator::Migrate, SetPresetMigrateSessionID failed");
        return false;
    }

private:
    DeviceModel& model;
};

// The steps the fresh migration and the recovery share.
class ConcreteDevicePresetMigrator : public DevicePresetMigrator
{
public:
    // Takes ownership of the delegator, which the methods below use without a null check; the
    // factory refuses a null one beforehand.
    ConcreteDevicePresetMigrator(DeviceModel& model, std::unique_ptr<PresetMigrateDelegator> delegator,
                                 PresetSlotReader reader, uint32_t sessionId)
        : model(model), delegator(std::move(delegator)), reader(std::move(reader)), sessionId(sessionId)
    {
    }

protected:
    // From the presets on the device: read, back up, convert, write back, clean up.
    bool MigrateFromDevice()
    {
        const std::vector<Json::Value> list = GetPresetData();
        if (list.empty())
        {
            VLM_LOG(kVlmLogError, "RemoteDevicePresetMigrator::Migrate error, preset list cannot be empty");
            return false;
        }
        // The backup has to succeed before the first slot is overwritten, since from then on it is
        // the only full set of the old presets.
        if (BackupPresetList(list) == 0)
        {
            VLM_LOG(kVlmLogError, "RemoteDevicePresetMigrator::Migrate error, backup preset list failed");
            return false;
        }
        if (!MigrateAndCommitAllPreset(list))
        {
            VLM_LOG(kVlmLogError, "RemoteDevicePresetMigrator::Migrate error, MigrateAndCommitAllPreset failed");
            return false;
        }
        // Reached only when every slot is written and the version is set, because the clean-up
        // gives up the backup that a retry would need.
        return Finish();
    }

    // Clean-up and the end notice.
    bool Finish()
    {
        const bool ok = Cleanup();
        delegator->NotifyEnd(ok);
        return ok;
    }

    // All or nothing: one null slot discards the whole list, so a partial set is never backed up
    // or converted. Entries run type by type with the models inside; with 5 models per type, type
    // 1 model 2 becomes entry 7.
    std::vector<Json::Value> GetPresetData()
    {
        VLM_SCOPE_LOG();
        std::vector<Json::Value> list;
        const int types = model.GetPresetTypeCount();
        const int models = model.GetPresetModelCount();
        for (int type = 0; type < types; ++type)
            for (int index = 0; index < models; ++index)
            {
                // An empty reader tests false, and the slot is then read and decoded on this
                // thread.
                Json::Value document = reader ? reader(type, index) : ReadPresetSlot(model, type, index);
                if (document.isNull())
                {
                    VLM_LOG(kVlmLogError,
                            "ConcreteDevicePresetMigrator::GetPresetData error, preset (type: %d, model: %d) is empty",
                            type, index);
                    return {};
                }
                list.push_back(std::move(document));
            }
        return list;
    }

    // Returns the session id of the stored backup, or 0 on failure. As 0 also stands for no
    // session on the device, a record with sid 0 counts as failed for the caller.
    uint32_t BackupPresetList(const std::vector<Json::Value>& list)
    {
        VLM_SCOPE_LOG();
        const Json::Value record = delegator->OnBackupPreset(list, model);
        // The object test comes first because looking up a key in another kind of value, such as
        // an array, is an error in JsonCpp. A missing key reads as null and fails its type test.
        if (!record.isObject() || !record["id"].isString() || !record["sid"].isUInt())
        {
            VLM_LOG(kVlmLogError, "RemoteDevicePresetMigrator::BackupPresetList error, PresetMigrateDelegator "
                                  "OnBackupRemotePreset failed");
            return 0;
        }
        const std::string id = record["id"].asString();
        const uint32_t sid = record["sid"].asUInt();
        VLM_LOG(kVlmLogInfo, "RemoteDevicePresetMigrator::BackupPresetList, preset backed up as id: %s, sid: %u",
                id.c_str(), sid);
        // Writing the id to the device is what makes the backup findable: the factory reads it
        // back on the next run and chooses recovery.
        if (model.SetPresetMigrateSessionID(sid))
        {
            VLM_LOG(kVlmLogInfo, "RemoteDevicePresetMigrator::BackupPresetList success, preset backup as session: %u",
                    sid);
            return sid;
        }
        VLM_LOG(kVlmLogError, "RemoteDevicePresetMigrator::BackupPresetList error, SetPresetMigrateSessionID failed");
        // The device does not refer to this backup, so recovery would not find it; it is removed
        // again. A failed delete is only logged, as the result is 0 either way.
        if (!delegator->DeleteBackupPreset(model, id))
            VLM_LOG(kVlmLogError, "RemoteDevicePresetMigrator::BackupPresetList error, PresetMigrateDelegator "
                                  "DeleteBackupPreset failed");
        return 0;
    }

    // Converts the whole list before the first upload, so a conversion that yields nothing leaves
    // the device's slots as they were.
    bool MigrateAndCommitAllPreset(const std::vector<Json::Value>& list)
    {
        VLM_SCOPE_LOG();
        if (list.empty())
        {
            VLM_LOG(kVlmLogError,
                    "ConcreteDevicePresetMigrator::MigrateAndCommitAllPreset error, preset list cannot be empty");
            return false;
        }
        const std::vector<Json::Value> migrated = delegator->Migrate(list);
        if (migrated.empty())
        {
            VLM_LOG(kVlmLogError, "ConcreteDevicePresetMigrator::MigrateAndCommitAllPreset error, migrated preset "
                                  "list cannot be empty");
            return false;
        }
        if (!UploadAllMigratedPreset(migrated))
        {
            VLM_LOG(kVlmLogError,
                    "ConcreteDevicePresetMigrator::MigrateAndCommitAllPreset error, upload preset list failed");
            return false;
        }
        // The version is set after the last slot. If an upload fails, the device keeps its old
        // version and its session id, and the next run starts over from the backup instead of
        // taking a half-written set as done.
        if (!model.SetCurrentPresetMigrationVersion())
        {
            VLM_LOG(kVlmLogError, "ConcreteDevicePresetMigrator::MigrateAndCommitAllPreset error, "
                                  "SetCurrentPresetMigrationVersion failed");
            return false;
        }
        return true;
    }

    // Converts and writes slot by slot, stopping at the first failure. Slots written before that
    // stay written; the false result keeps the version from being set.
    bool UploadAllMigratedPreset(const std::vector<Json::Value>& migrated)
    {
        VLM_SCOPE_LOG();
        const auto converter = model.GetBinaryPresetConverter();
        if (converter == nullptr)
        {
            VLM_LOG(kVlmLogError,
                    "ConcreteDevicePresetMigrator::UploadAllMigratedPreset error, preset converter cannot be nullptr");
            return false;
        }
        const int types = model.GetPresetTypeCount();
        const int models = model.GetPresetModelCount();
        // A short list would leave slots unwritten: refuse it before writing any.
        if (migrated.size() < static_cast<size_t>(model.GetPresetSlotCount()))
        {
            VLM_LOG(kVlmLogError,
                    "ConcreteDevicePresetMigrator::UploadAllMigratedPreset error, %zu presets for %d slots",
                    migrated.size(), model.GetPresetSlotCount());
            return false;
        }
        for (int type = 0; type < types; ++type)
            for (int index = 0; index < models; ++index)
            {
                // The list is indexed by slot number, not by loop count, and ToSlotIndex takes the
                // model before the type. The range test protects the access below should a slot
                // number fall outside the list.
                const int slot = model.ToSlotIndex(index, type);
                if (slot < 0 || static_cast<size_t>(slot) >= migrated.size())
                {
                    VLM_LOG(kVlmLogError,
                            "ConcreteDevicePresetMigrator::UploadAllMigratedPreset error, slot %d off the list", slot);
                    return false;
                }
                // Through a const reference a missing member reads as null, and the shared list is
                // not changed by the lookup.
                const Json::Value& preset = migrated[static_cast<size_t>(slot)];
                const std::vector<unsigned char> bytes =
                    converter->CreateFromJsonString(preset["data"].toStyledString(), preset["meta"].toStyledString(),
                                                    preset["template"].toStyledString());
                // An empty result means the conversion failed; uploading it would replace a preset
                // with nothing.
                if (bytes.empty())
                {
                    VLM_LOG(kVlmLogError,
                            "ConcreteDevicePresetMigrator::UploadAllMigratedPreset error, convert preset (type: %d, "
                            "model: %d) failed",
                            type, index);
                    return false;
                }
                if (!model.UploadPreset(index, type, bytes))
                {
                    VLM_LOG(
                        kVlmLogError,
                        "ConcreteDevicePresetMigrator::UploadPreset error, UploadPreset (type: %d, model: %d) failed",
                        type, index);
                    return false;
                }
            }
        return true;
    }

    // The id on the device is cleared before the backups are deleted. In the reverse order, a
    // failed write would leave the device naming a backup that is gone; this way a failure keeps
    // both.
    bool Cleanup()
    {
        VLM_SCOPE_LOG();
        if (!model.SetPresetMigrateSessionID(0))
        {
            VLM_LOG(kVlmLogError, "ConcreteDevicePresetMigrator::Cleanup error, SetPresetMigrateSessionID failed");
            return false;
        }
        return delegator->DeletePerDeviceBackupPreset(model);
    }

    // Held by reference, so the model must outlive the migrator.
    DeviceModel& model;
    const std::unique_ptr<PresetMigrateDelegator> delegator;
    const PresetSlotReader reader;
    // The backup to recover from; 0 in a fresh migration, which does not read it.
    const uint32_t sessionId;
};

// The fresh policy: the device's own slots are the source, so a new backup is made on the way.
class RemoteDevicePresetMigrator : public ConcreteDevicePresetMigrator
{
public:
    using ConcreteDevicePresetMigrator::ConcreteDevicePresetMigrator;

    bool Migrate() override
    {
        VLM_SCOPE_LOG();
        delegator->NotifyStart();
        return MigrateFromDevice();
    }
};

// The recovery policy. It converts from the backup and not from the device, because an earlier run
// may have stopped midway and left some slots converted and others not.
class LocalBackupPresetMigrator : public ConcreteDevicePresetMigrator
{
public:
    using ConcreteDevicePresetMigrator::ConcreteDevicePresetMigrator;

    bool Migrate() override
    {
        VLM_SCOPE_LOG();
        delegator->NotifyStart();
        // A backup made on another computer (or deleted since) can never be
        // loaded here: start afresh from the device rather than fail every connect.
        if (!delegator->HasBackupPreset(model, sessionId))
        {
            VLM_LOG(kVlmLogError,
                    "LocalBackupPresetMigrator::Migrate, no backup of session id %u here, perform fresh migration",
                    sessionId);
            // This also makes a new backup, whose session id replaces the unusable one on the
            // device.
            return MigrateFromDevice();
        }
        const std::vector<Json::Value> list = GetBackupPresets();
        if (list.empty())
        {
            VLM_LOG(kVlmLogError, "LocalBackupPresetMigrator::Migrate error, preset list cannot be empty");
            return false;
        }
        // No backup step here: the session id on the device already names the backup just loaded,
        // and it stays valid if this attempt fails too.
        if (!MigrateAndCommitAllPreset(list))
        {
            VLM_LOG(kVlmLogError, "LocalBackupPresetMigrator::Migrate error, MigrateAndCommitAllPreset failed");
            return false;
        }
        return Finish();
    }

private:
    std::vector<Json::Value> GetBackupPresets()
    {
        VLM_SCOPE_LOG();
        return delegator->OnLoadBackupPreset(model, sessionId);
    }
};
} // namespace

// The version decides first, the session id second. When no migration is needed, the result is
// clean-up only, whatever the id. When one is needed, id 0 gives a fresh migration and id 7 a
// recovery of session 7.
std::unique_ptr<DevicePresetMigrator>
DevicePresetMigratorFactory::Create(DeviceModel& model, std::unique_ptr<PresetMigrateDelegator> delegator,
                                    PresetSlotReader reader) const
{
    VLM_SCOPE_LOG();
    if (delegator == nullptr)
    {
        VLM_LOG(kVlmLogError, "DevicePresetMigratorFactory::Create, a_migrateDelegator should not be nullptr");
        return nullptr;
    }
    uint32_t current = 0;
    uint32_t onDevice = 0;
    const bool needed = model.IsPresetNeedMigrate(current, onDevice);
    VLM_LOG(kVlmLogInfo,
            "DevicePresetMigratorFactory::Create, current migrate version is: %u, remote migrate version "
            "is: %u",
            current, onDevice);
    if (!needed)
    {
        VLM_LOG(kVlmLogInfo,
                "DevicePresetMigratorFactory::Create, no need to perform migrate, perform cleanup only policy");
        // The delegator and reader are not passed on; they are destroyed with this call's
        // parameters.
        return std::make_unique<CleanupOnlyDevicePresetMigrator>(model);
    }
    const uint32_t sessionId = model.GetPresetMigrateSessionID();
    VLM_LOG(kVlmLogInfo, "DevicePresetMigratorFactory::Create, migrate is required, get session id: %u", sessionId);
    if (sessionId != 0)
    {
        VLM_LOG(kVlmLogInfo,
                "DevicePresetMigratorFactory::Create, session id: %u, perform recover from backup folder policy",
                sessionId);
        // The reader goes along as well, since recovery falls back to reading the device when the
        // backup is not found here.
        return std::make_unique<LocalBackupPresetMigrator>(model, std::move(delegator), std::move(reader), sessionId);
    }
    VLM_LOG(kVlmLogInfo, "DevicePresetMigratorFactory::Create, no session id, perform fresh migration policy");
    return std::make_unique<RemoteDevicePresetMigrator>(model, std::move(delegator), std::move(reader), 0);
}
} // namespace vlmhw
