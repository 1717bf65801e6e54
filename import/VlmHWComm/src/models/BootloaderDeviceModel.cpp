/*
 * Device model for a device in its bootloader, where preset and model-type operations are
 * unavailable: they return false or an empty result at once, without using the device passed in.
 */
#include "models/DeviceModels.h"

namespace vlmhw
{
namespace
{
constexpr uint8_t kBootloaderMidiVersion[4] = {1, 0, 0, 0};
} // namespace

BootloaderDeviceModel::BootloaderDeviceModel(DeviceLinkPtr device)
    : ConcreteDeviceModel(std::move(device), kDeviceTypeBootloader, std::string(), true)
{
}

const uint8_t* BootloaderDeviceModel::GetMidiVersion() const
{
    // Points to a constant with static lifetime, so it stays valid after the model is gone.
    return kBootloaderMidiVersion;
}

bool BootloaderDeviceModel::IsPresetNeedMigrate(uint32_t&, uint32_t&)
{
    // The reference arguments are left as they were, so they carry no result.
    return false;
}

bool BootloaderDeviceModel::UploadAllPresets(const std::vector<FolderItem>&, const Progress&)
{
    return false;
}

bool BootloaderDeviceModel::UploadAllPresetsJsonContent(const std::vector<JsonItem>&, const Progress&)
{
    return false;
}

bool BootloaderDeviceModel::TranslateTypeModelToCustomPC(uint8_t, int, int, const std::vector<CustomPCData>&,
                                                         uint8_t&) const
{
    return false;
}

// With no result to signal this, the caller's two reference arguments simply keep their previous
// values.
void BootloaderDeviceModel::ModelTypeToDeviceModelType(int, int, int&, int&) const {}

bool BootloaderDeviceModel::OnSwitchPreset(VlmDevice*, uint8_t, uint8_t)
{
    return false;
}

std::vector<unsigned char> BootloaderDeviceModel::OnDownloadPreset(VlmDevice*, uint8_t, uint8_t)
{
    return {};
}

bool BootloaderDeviceModel::OnUploadPreset(VlmDevice*, int, int, const std::vector<unsigned char>&)
{
    return false;
}
} // namespace vlmhw
