/*
 * Migrates amp data, finds the connected device and turns an amp's JSON texts into that device's
 * binary preset.
 */
#include "AudioProcessorManager/DevicePresetUpload.h"

#include "BinaryPresetHelper.h"
#include "DeviceContext.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "VlmModel/Amp2BlockMigrator/PresetMigrator.h"

namespace vlm::ampcommands
{
Json::Value MigratePreset(const Json::Value& meta, const Json::Value& data)
{
    // A missing or non-text version reaches the migrator as an empty string.
    const std::string version = meta.isObject() && meta["version"].isString() ? meta["version"].asString() : "";
    return MivoAmp2::PresetMigratorFactory().Create()->MigrateAndReturnNullIfExcept(version, data);
}

std::shared_ptr<DeviceContext> connectedDevice()
{
    // The same pointer is tested and returned, so the caller holds the very context that passed
    // the check.
    std::shared_ptr<DeviceContext> device = VlmDeviceManager::GetDeviceContext();
    return VlmDeviceManager::IsDeviceConnecting(device) ? device : nullptr;
}

std::vector<unsigned char> buildDevicePreset(const DeviceContext& device, const std::string& data,
                                             const std::string& meta, const std::string& templateText)
{
    // The converter comes from the device, so the bytes are made for that device.
    const auto converter = device.GetBinaryPresetConverter();
    if (converter == nullptr)
        return {};
    return vlmhw::BinaryPresetHelper().CreateFromJsonFile(*converter, data, meta, templateText);
}

std::string styled(const Json::Value& value)
{
    return value.toStyledString();
}
} // namespace vlm::ampcommands
