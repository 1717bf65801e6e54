#pragma once

#include "ExternalDevice/VlmDeviceDelegation.h"

#include <memory>

class EditorDeviceLink;

// The editor's side of the device manager's delegation: states, page
// events and the migration's backups, all forwarded to the editor while it
// exists. Runs on the device threads; an exception ends here (logged, a null
// answer), never in a device thread.
class VlmAmp2DeviceDelegation : public VlmDeviceDelegation
{
public:
    explicit VlmAmp2DeviceDelegation(std::shared_ptr<EditorDeviceLink> editor) : editor(std::move(editor)) {}

    void OnDisconnect(DeviceContext* context) override;
    void OnStateChanged(DeviceContext* context) override;
    void OnNotifyUIEvent(const std::string& eventName, const Json::Value& argument) override;
    // Named "Backup " and the UTC time, "%Y%m%d-%H%M%S".
    Json::Value OnBackupPreset(const std::vector<Json::Value>& presets, const vlmhw::DeviceModel& model) const override;
    std::vector<Json::Value> OnLoadBackupPreset(const vlmhw::DeviceModel& model, unsigned sessionId) const override;
    bool HasBackupPreset(const vlmhw::DeviceModel& model, unsigned sessionId) const override;
    bool OnDeleteBackupPreset(const vlmhw::DeviceModel& model, const std::string& backupId) const override;
    bool OnDeletePerDeviceBackupPreset(const vlmhw::DeviceModel& model) const override;
    Json::Value GetDefaultPreset() const override;

    // "Backup " followed by the UTC time as "%Y%m%d-%H%M%S".
    static std::string BackupName();
    bool Serves(const EditorDeviceLink& link) const { return editor.get() == &link; }

private:
    std::shared_ptr<EditorDeviceLink> editor;
};
