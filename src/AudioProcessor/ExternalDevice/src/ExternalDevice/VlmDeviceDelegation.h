#pragma once

#include <json/value.h>

#include <string>
#include <vector>

class DeviceContext;

namespace vlmhw
{
class DeviceModel;
}

// How the device code reaches the application: disconnection, state changes,
// page events of the migration, its backups and the default preset. The
// editor implements it.
class VlmDeviceDelegation
{
public:
    virtual ~VlmDeviceDelegation() = default;

    virtual void OnDisconnect(DeviceContext* context) = 0;
    virtual void OnStateChanged(DeviceContext* context) = 0;
    // An event for the page, by name with its argument; the editor writes the
    // script, so no device text ever becomes script text.
    virtual void OnNotifyUIEvent(const std::string& eventName, const Json::Value& argument) = 0;
    // The backup record ("id", "sid"), or a value without them on failure.
    virtual Json::Value OnBackupPreset(const std::vector<Json::Value>& presets,
                                       const vlmhw::DeviceModel& model) const = 0;
    // The backup's presets in slot order; empty on failure.
    virtual std::vector<Json::Value> OnLoadBackupPreset(const vlmhw::DeviceModel& model, unsigned sessionId) const = 0;
    // Whether a backup of this session id exists for the device, loadable or
    // not: a recovery without one starts afresh instead of failing for ever.
    virtual bool HasBackupPreset(const vlmhw::DeviceModel& model, unsigned sessionId) const = 0;
    virtual bool OnDeleteBackupPreset(const vlmhw::DeviceModel& model, const std::string& backupId) const = 0;
    virtual bool OnDeletePerDeviceBackupPreset(const vlmhw::DeviceModel& model) const = 0;
    // "data", "meta" and "template" of the default amp, or null.
    virtual Json::Value GetDefaultPreset() const = 0;
};
