/*
 * Identifies a device by asking it two questions over an open link, first its firmware status and
 * then its serial number, and builds the matching model. The status request must succeed and
 * return 0 to count as bootloader mode.
 */
#include "models/DeviceModelFactory.h"

#include "SettingsRequests.h"
#include "firmware/FirmwareSessions.h"
#include "models/DeviceModels.h"
#include "models/DeviceTypePredicator.h"

namespace vlmhw
{
std::unique_ptr<DeviceModel> DeviceModelFactory::Create(DeviceLinkPtr& device)
{
    if (device == nullptr)
        return nullptr;
    DownloadFirmwareStatusSession status;
    const bool bootloaderMode = status.Perform(device.get()) && status.GetStatus() == 0;

    DownloadSerialNumberSession serialRequest;
    if (device->Perform(&serialRequest))
    {
        const std::string serial = serialRequest.GetResult();
        switch (DeviceTypePredicator()(serial))
        {
        case kDeviceTypeHead:
            return std::make_unique<HeadRackDeviceModel>(std::move(device), kDeviceTypeHead, serial, bootloaderMode);
        case kDeviceTypeMini:
            return std::make_unique<HeadMiniDeviceModel>(std::move(device), kDeviceTypeMini, serial, bootloaderMode);
        // A serial of another type gets no model, even in bootloader mode; the link has not been
        // moved, so the caller still owns it.
        default:
            return nullptr;
        }
    }
    if (bootloaderMode)
        return std::make_unique<BootloaderDeviceModel>(std::move(device));
    return nullptr;
}
} // namespace vlmhw
