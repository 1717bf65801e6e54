#pragma once

#include "ExternalDevice/DevicePresetMigrator.h"
#include "ExternalDevice/VlmDeviceDelegation.h"

#include <functional>
#include <memory>

namespace MivoAmp2
{
class PresetMigrator;
}

// The application's side of an on-device migration: amp documents converted
// to "2.0" by the amp-document migrator, backups and page notices through the
// manager's delegation.
class ConcretePresetMigrateDelegator : public vlmhw::PresetMigrateDelegator
{
public:
    using MakeAmpMigrator = std::function<std::unique_ptr<MivoAmp2::PresetMigrator>()>;

    // Without a maker, the application's amp-document migrator.
    explicit ConcretePresetMigrateDelegator(MakeAmpMigrator makeAmpMigrator = {});
    // Ends a running notifier: a migration that did not end sends Failed.
    ~ConcretePresetMigrateDelegator() override;

    std::vector<Json::Value> Migrate(const std::vector<Json::Value>& presets) const override;
    Json::Value OnBackupPreset(const std::vector<Json::Value>& presets, const vlmhw::DeviceModel& model) const override;
    std::vector<Json::Value> OnLoadBackupPreset(const vlmhw::DeviceModel& model, unsigned sessionId) const override;
    bool HasBackupPreset(const vlmhw::DeviceModel& model, unsigned sessionId) const override;
    bool DeleteBackupPreset(const vlmhw::DeviceModel& model, const std::string& backupId) const override;
    bool DeletePerDeviceBackupPreset(const vlmhw::DeviceModel& model) const override;
    // Throws std::logic_error without a delegation.
    void NotifyStart() override;
    void NotifyEnd(bool succeeded) override;

    // Sends Start when made; End or Failed when it goes, by its outcome.
    class ProgesssNotifier
    {
    public:
        ProgesssNotifier();
        ~ProgesssNotifier();
        ProgesssNotifier(const ProgesssNotifier&) = delete;
        ProgesssNotifier& operator=(const ProgesssNotifier&) = delete;

        bool succeeded = false;

    private:
        const std::shared_ptr<VlmDeviceDelegation> delegation;
    };

private:
    // The delegation, or std::logic_error: backups cannot be kept without one.
    static std::shared_ptr<VlmDeviceDelegation> Delegation();

    const MakeAmpMigrator makeAmpMigrator;
    std::unique_ptr<ProgesssNotifier> notifier;
};
