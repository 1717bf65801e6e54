/*
 * Converts a device's preset documents to the current amp format and passes backup requests and
 * progress notices to the manager's delegation. The backup methods look the delegation up on each
 * call and throw without one, while a notifier keeps the one it found from its start notice to its
 * closing notice. Conversion needs no delegation and is all or nothing.
 */
#include "ExternalDevice/ConcretePresetMigrateDelegator.h"

#include "ExternalDevice/VlmDeviceManager.h"
#include "VlmModel/Amp2BlockMigrator/PresetMigrator.h"

#include <stdexcept>

namespace
{
const std::string kMigratedVersion = "2.0";
} // namespace

ConcretePresetMigrateDelegator::ConcretePresetMigrateDelegator(MakeAmpMigrator makeAmpMigrator)
    : makeAmpMigrator(std::move(makeAmpMigrator))
{
}

ConcretePresetMigrateDelegator::~ConcretePresetMigrateDelegator() = default;

std::shared_ptr<VlmDeviceDelegation> ConcretePresetMigrateDelegator::Delegation()
{
    std::shared_ptr<VlmDeviceDelegation> delegation = VlmDeviceManager::GetDelegation();
    if (delegation == nullptr)
        throw std::logic_error("PresetMigrateDelegator error, delegation cannot be nullptr");
    return delegation;
}

// An empty result means that there was no migrator, that a preset could not be converted, or that
// no presets were given. If the second of three presets fails, the first one's finished conversion
// is dropped too, so a caller never gets a partial list.
std::vector<Json::Value> ConcretePresetMigrateDelegator::Migrate(const std::vector<Json::Value>& presets) const
{
    const std::unique_ptr<MivoAmp2::PresetMigrator> migrator =
        makeAmpMigrator ? makeAmpMigrator() : MivoAmp2::PresetMigratorFactory().Create();
    if (migrator == nullptr)
        return {};
    std::vector<Json::Value> converted;
    converted.reserve(presets.size());
    for (const Json::Value& preset : presets)
    {
        if (!preset.isObject())
            return {};
        Json::Value data = migrator->MigrateAndReturnNullIfExcept(kMigratedVersion, preset["data"]);
        if (data.isNull())
            return {};
        Json::Value meta = preset["meta"];
        if (!meta.isObject())
            meta = Json::Value(Json::objectValue);
        // Other meta members are kept; only the version is replaced, or added when the preset
        // brought no meta object.
        meta["version"] = kMigratedVersion;
        Json::Value document(Json::objectValue);
        document["data"] = std::move(data);
        document["meta"] = std::move(meta);
        // Passed on unconverted; a preset without a template gets a null one.
        document["template"] = preset["template"];
        converted.push_back(std::move(document));
    }
    return converted;
}

Json::Value ConcretePresetMigrateDelegator::OnBackupPreset(const std::vector<Json::Value>& presets,
                                                           const vlmhw::DeviceModel& model) const
{
    return Delegation()->OnBackupPreset(presets, model);
}

std::vector<Json::Value> ConcretePresetMigrateDelegator::OnLoadBackupPreset(const vlmhw::DeviceModel& model,
                                                                            unsigned sessionId) const
{
    return Delegation()->OnLoadBackupPreset(model, sessionId);
}

bool ConcretePresetMigrateDelegator::HasBackupPreset(const vlmhw::DeviceModel& model, unsigned sessionId) const
{
    return Delegation()->HasBackupPreset(model, sessionId);
}

bool ConcretePresetMigrateDelegator::DeleteBackupPreset(const vlmhw::DeviceModel& model,
                                                        const std::string& backupId) const
{
    return Delegation()->OnDeleteBackupPreset(model, backupId);
}

bool ConcretePresetMigrateDelegator::DeletePerDeviceBackupPreset(const vlmhw::DeviceModel& model) const
{
    return Delegation()->OnDeletePerDeviceBackupPreset(model);
}

void ConcretePresetMigrateDelegator::NotifyStart()
{
    // Made before the member is replaced: if the constructor throws, the member still holds the
    // earlier notifier.
    auto next = std::make_unique<ProgesssNotifier>();
    notifier = std::move(next); // an earlier notifier ends here
}

void ConcretePresetMigrateDelegator::NotifyEnd(bool succeeded)
{
    if (notifier == nullptr)
        return;
    // Must be set before the reset, because the destructor picks its notice by this flag. After
    // the reset no notifier is left, so a second NotifyEnd sends nothing.
    notifier->succeeded = succeeded;
    notifier.reset();
}

ConcretePresetMigrateDelegator::ProgesssNotifier::ProgesssNotifier() : delegation(VlmDeviceManager::GetDelegation())
{
    // A constructor that throws leaves no object to destroy, so a notifier that never began sends
    // no closing notice either.
    if (delegation == nullptr)
        throw std::logic_error("ProgesssNotifier ctor error, delegation cannot be nullptr");
    delegation->OnNotifyUIEvent("Remote.PresetMigrationStart", Json::Value());
}

ConcretePresetMigrateDelegator::ProgesssNotifier::~ProgesssNotifier()
{
    try
    {
        delegation->OnNotifyUIEvent(succeeded ? "Remote.PresetMigrationEnd" : "Remote.PresetMigrationFailed",
                                    Json::Value());
    }
    catch (...)
    {
        // A notice the page misses must not end the program from a destructor.
    }
}
