/*
 * Addresses a Mini by one flat slot number, sent with type 0 in preset transfers. Downloads and
 * uploads fold (model, type) themselves, whereas the switch hook expects the folded number.
 * ConcreteDeviceModel splits such numbers again when it reads the current slot or the custom PC
 * list.
 */
#include "PresetSlotRequests.h"
#include "PresetTransferRequests.h"
#include "models/DeviceModels.h"
#include "models/SerialPrefixes.h"

namespace vlmhw
{
namespace
{
constexpr SerialPrefixName kMiniNames[] = {{"KW63", "MIVO Mini Guitar"}, {"KW69", "MIVO Mini Bass"}};
constexpr uint8_t kMiniMidiVersion[4] = {2, 0, 0, 0};
// Must equal GetPresetModelCount, which the base divides by to undo flatSlot.
constexpr int kMiniModels = 8;

// Model 3 of type 1 becomes 3 + 1 x 8 = 11; models 0 to 7 with types 0 and 1 fill 0 to 15 without
// overlap.
int flatSlot(int model, int type)
{
    return model + type * kMiniModels;
}
} // namespace

HeadMiniDeviceModel::HeadMiniDeviceModel(DeviceLinkPtr device, DeviceType type, std::string serial,
                                         bool bootloaderMode)
    : ConcreteDeviceModel(std::move(device), type, std::move(serial), bootloaderMode)
{
}

std::string HeadMiniDeviceModel::GetDeviceSpecName() const
{
    return NameForSerial(kMiniNames, GetSerialNumber());
}

const uint8_t* HeadMiniDeviceModel::GetMidiVersion() const
{
    return kMiniMidiVersion;
}

bool HeadMiniDeviceModel::TranslateTypeModelToCustomPC(uint8_t, int type, int model, const std::vector<CustomPCData>&,
                                                       uint8_t& preset) const
{
    // The slot number itself serves as the program number, so there is no lookup to fail.
    preset = static_cast<uint8_t>(flatSlot(model, type));
    return true;
}

void HeadMiniDeviceModel::ModelTypeToDeviceModelType(int model, int type, int& deviceModel, int& deviceType) const
{
    deviceModel = flatSlot(model, type);
    deviceType = 0;
}

bool HeadMiniDeviceModel::OnSwitchPreset(VlmDevice* device, uint8_t model, uint8_t)
{
    // Every caller passes the flat slot as model and 0 as type.
    SwitchPresetSessionSysEx request(model);
    return device->Perform(&request);
}

std::vector<unsigned char> HeadMiniDeviceModel::OnDownloadPreset(VlmDevice* device, uint8_t model, uint8_t type)
{
    DownloadPresetSession request(flatSlot(model, type), 0);
    return device->Perform(&request) ? request.GetPreset() : std::vector<unsigned char>{};
}

bool HeadMiniDeviceModel::OnUploadPreset(VlmDevice*, int model, int type, const std::vector<unsigned char>& bytes)
{
    // UploadToDeviceSlot sends over the base's own link, so the device parameter goes unused.
    return UploadToDeviceSlot(flatSlot(model, type), 0, bytes);
}
} // namespace vlmhw
