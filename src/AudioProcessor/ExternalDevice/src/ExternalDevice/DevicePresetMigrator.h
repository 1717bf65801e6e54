#pragma once

#include "models/DeviceModel.h"

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vlmhw
{
// What a migration needs from the application: the amp-document conversion,
// the backups and the page's progress notices.
class PresetMigrateDelegator
{
public:
    virtual ~PresetMigrateDelegator() = default;
    // The converted documents in slot order; empty when one cannot be converted.
    virtual std::vector<Json::Value> Migrate(const std::vector<Json::Value>& presets) const = 0;
    // The backup record ("id", "sid"); without them on failure.
    virtual Json::Value OnBackupPreset(const std::vector<Json::Value>& presets, const DeviceModel& model) const = 0;
    virtual std::vector<Json::Value> OnLoadBackupPreset(const DeviceModel& model, unsigned sessionId) const = 0;
    // Whether a backup of the session id exists here at all.
    virtual bool HasBackupPreset(const DeviceModel& model, unsigned sessionId) const = 0;
    virtual bool DeleteBackupPreset(const DeviceModel& model, const std::string& backupId) const = 0;
    virtual bool DeletePerDeviceBackupPreset(const DeviceModel& model) const = 0;
    virtual void NotifyStart() = 0;
    virtual void NotifyEnd(bool succeeded) = 0;
};

class DevicePresetMigrator
{
public:
    virtual ~DevicePresetMigrator() = default;
    virtual bool Migrate() = 0;
};

// One slot's document {"data", "meta", "template"} read from the device;
// null when the slot cannot be read or decoded.
using PresetSlotReader = std::function<Json::Value(int type, int model)>;

// Reads a slot and decodes it on the calling thread.
Json::Value ReadPresetSlot(DeviceModel& model, int type, int modelIndex);

class DevicePresetMigratorFactory
{
public:
    // Chooses the policy from the device's migrate version and session id:
    // clean-up only, fresh migration, or recovery from a backup. Null without
    // a delegator. The device's read failures throw std::runtime_error.
    std::unique_ptr<DevicePresetMigrator> Create(DeviceModel& model, std::unique_ptr<PresetMigrateDelegator> delegator,
                                                 PresetSlotReader reader = {}) const;
};
} // namespace vlmhw
