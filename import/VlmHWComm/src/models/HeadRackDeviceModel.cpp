/*
 * Addresses head and rack devices by the (model, type) pair unchanged, in preset switches,
 * transfers and custom entries alike. ConcreteDeviceModel calls the hooks with its own link.
 * Program numbers come from a list the caller supplies, not from the slot.
 */
#include "PresetSlotRequests.h"
#include "PresetTransferRequests.h"
#include "models/DeviceModels.h"
#include "models/SerialPrefixes.h"

namespace vlmhw
{
namespace
{
constexpr SerialPrefixName kHeadNames[] = {
    {"KV47", "MIVO HEAD"}, {"KV41", "MIVO HEAD DSP"}, {"KV58", "MIVO RACK"}, {"KV52", "MIVO RACK DSP"}};
constexpr uint8_t kHeadMidiVersion[4] = {2, 0, 0, 0};
} // namespace

HeadRackDeviceModel::HeadRackDeviceModel(DeviceLinkPtr device, DeviceType type, std::string serial,
                                         bool bootloaderMode)
    : ConcreteDeviceModel(std::move(device), type, std::move(serial), bootloaderMode)
{
}

std::string HeadRackDeviceModel::GetDeviceSpecName() const
{
    return NameForSerial(kHeadNames, GetSerialNumber());
}

const uint8_t* HeadRackDeviceModel::GetMidiVersion() const
{
    return kHeadMidiVersion;
}

bool HeadRackDeviceModel::TranslateTypeModelToCustomPC(uint8_t first, int type, int model,
                                                       const std::vector<CustomPCData>& list, uint8_t& preset) const
{
    // The first match wins if several entries fit. Entries must hold (model, type) as
    // DownloadCustomPC returns them; with no match, preset keeps its old value.
    for (const CustomPCData& entry : list)
        if (entry.group == first && entry.type == type && entry.model == model)
        {
            preset = entry.preset_number;
            return true;
        }
    return false;
}

void HeadRackDeviceModel::ModelTypeToDeviceModelType(int model, int type, int& deviceModel, int& deviceType) const
{
    // Model 3 of type 2 stays 3 and 2, so UpdateCustomPC sends head entries as they are.
    deviceModel = model;
    deviceType = type;
}

bool HeadRackDeviceModel::OnSwitchPreset(VlmDevice* device, uint8_t model, uint8_t type)
{
    SwitchPresetSession request(model, type, 0);
    return request.Perform(device);
}

std::vector<unsigned char> HeadRackDeviceModel::OnDownloadPreset(VlmDevice* device, uint8_t model, uint8_t type)
{
    DownloadPresetSession request(model, type);
    return device->Perform(&request) ? request.GetPreset() : std::vector<unsigned char>{};
}

bool HeadRackDeviceModel::OnUploadPreset(VlmDevice*, int model, int type, const std::vector<unsigned char>& bytes)
{
    // The pair is already the device's address, so it needs no folding as on the Mini.
    return UploadToDeviceSlot(model, type, bytes);
}
} // namespace vlmhw
