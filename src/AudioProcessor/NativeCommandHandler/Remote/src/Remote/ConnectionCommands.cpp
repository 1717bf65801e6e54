// Listing, connecting, ejecting, resetting and naming the device, and its versions.
#include "Remote/RemoteNativeCommandHandler.h"
#include "Remote/RemoteParams.h"

#include "DeviceVersion.h"
#include "ExternalDevice/HardwareDeviceContext.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "NativeCommandHandler/CommandEditor.h"
#include "PresetSlotRequests.h"
#include "SettingsRequests.h"
#include "firmware/FirmwareInfo.h"
#include "firmware/FirmwareSessions.h"
#include "usb_device/VlmUsbMidiDeviceFinder.h"

#include <algorithm>
#include <cstring>

namespace
{
const char* const kUnknownVersion = "999.999.999.999";
// The device keeps this many bytes of its name.
constexpr std::size_t kDeviceNameBytes = 16;

// Turns a connection state into the word the page shows. States without a case of their own,
// Failed and Ejected among them, come out as "ejected".
const char* statusText(DeviceState state)
{
    switch (state)
    {
    case Connecting:
        return "connecting";
    case Connected:
        return "connected";
    case Bootloader:
        return "bootloader";
    case AppExpired:
        return "app_exp";
    case FirmwareExpired:
        return "fw_exp";
    default:
        return "ejected";
    }
}

// Reads the four version bytes out of a firmware image file and formats them; an image whose
// version cannot be read gives an empty text, not kUnknownVersion.
std::string imageVersion(const std::string& path)
{
    uint8_t version[4] = {};
    return GetFwVersionFromBinary(path, version) ? GetStrVersion(version) : std::string();
}

// Builds one entry of the page's device list. Only the descriptor whose uuid equals deviceUuid
// takes its status from the device object; the others stay "ready" with the name "unknown".
// deviceUuid must point at no fewer bytes than found.uuid holds, because memcmp reads that many.
Json::Value describe(const _T3MidiDeviceDescriptor& found, const HardwareDeviceContext& device,
                     const unsigned char* deviceUuid)
{
    Json::Value entry(Json::objectValue);
    std::string name = "unknown";
    entry["status"] = "ready";
    if (std::memcmp(found.uuid.data(), deviceUuid, found.uuid.size()) == 0)
    {
        const DeviceState state = device.GetDeviceState();
        entry["status"] = statusText(state);
        if (state == Connected)
        {
            // The name is asked from the device itself, so this can wait for an answer; a request
            // that fails leaves "unknown" in place.
            GetDeviceNameSession request;
            request.SetTimeout(3000);
            if (device.Perform(request))
                name = request.GetResult();
        }
        else if (state == FirmwareExpired)
        {
            // A device with expired firmware also reports its current version next to that of the
            // bundled image, so the page can show both.
            entry["currentFWVer"] = device.GetFirmwareInfo().GetVersionString();
            entry["newerFWVer"] = imageVersion(device.GetBundleFWPath());
            entry["sn"] = device.GetSerialNumber();
            entry["type"] = device.GetDeviceSpecName();
        }
    }
    entry["uuid"] = VlmUsbMidiDeviceFinder::ConvertUUIDToString(found.uuid);
    entry["name"] = name;
    return entry;
}
} // namespace

void RemoteNativeCommandHandler::getDevices(NativeContext&)
{
    // Runs on a worker because describing a connected device waits for its answer. The command
    // itself returns no list; the page receives it as "Remote.Devices", and nothing is sent when
    // there is no device, uuid or page.
    workers.start("Remote.GetDevices", [this] {
        const auto device = vlm::remote::currentDevice();
        if (device == nullptr)
            return;
        const unsigned char* uuid = device->GetUUID();
        if (uuid == nullptr)
            return;
        // Copied before the wait for the page, so the later comparisons do not depend on the
        // device's own buffer. The source must hold eight bytes.
        std::array<unsigned char, 8> ownUuid{};
        std::copy(uuid, uuid + ownUuid.size(), ownUuid.begin());
        if (waitForPage() == nullptr)
            return;
        Json::Value devices(Json::arrayValue);
        for (const _T3MidiDeviceDescriptor& found : VlmUsbMidiDeviceFinder::GetDescriptors())
            devices.append(describe(found, *device, ownUuid.data()));
        notifyWhenPageExists("Remote.Devices", devices);
    });
}

void RemoteNativeCommandHandler::disconnect(NativeContext& context)
{
    *context.result = false;
    const auto device = vlm::remote::currentDevice();
    // The device's own events stop reaching the page whatever happens next.
    editor->setDeviceEventsEnabled(false);
    if (device == nullptr)
        return;
    // The device was taken whatever its state, so one that is not fully connected can be closed
    // too; only Failed and Ejected leave nothing to do.
    const DeviceState state = device->GetDeviceState();
    if (state == Failed || state == Ejected)
        return;
    // This request needs the device still open, so it comes before Close. Its outcome is ignored:
    // a device that does not answer is closed all the same.
    SetToHwPresetPositionSession back;
    back.SetTimeout(3000);
    device->Perform(back);
    device->Close();
    VlmDeviceManager::ChangeState(device.get(), Ejected);
    *context.result = true;
}

void RemoteNativeCommandHandler::connect(NativeContext& context)
{
    *context.result = VlmDeviceManager::SyncConnectedDevice();
}

void RemoteNativeCommandHandler::factoryDefault(NativeContext& context)
{
    *context.result = false;
    auto device = vlm::remote::connectedDevice();
    if (device == nullptr)
        return;
    // The worker captures its own copy of the device pointer and may outlast this call. The
    // immediate true says only that the reset was handed over; the outcome follows as a
    // notification.
    workers.start("Remote.FactoryDefault", [this, device] {
        FactoryResetSession reset;
        reset.SetTimeout(10000);
        const bool outcome = device->Perform(reset);
        if (!notifyWhenPageExists("Remote.FactoryDefaultResult", outcome))
            return;
        // The page gets the bare outcome, the broadcast gets it wrapped in an object under
        // "result". Without a page the broadcast is skipped as well.
        Json::Value param(Json::objectValue);
        param["result"] = outcome;
        editor->broadcastNotice("Remote.FactoryDefaultResult", param);
    });
    *context.result = true;
}

void RemoteNativeCommandHandler::updateDeviceName(NativeContext& context)
{
    *context.result = false;
    const auto device = vlm::remote::connectedDevice();
    std::string name;
    if (device == nullptr || !vlm::remote::readText(*context.params, "name", name))
        return;
    // A longer name would be cut by the device, a zero byte would end it early.
    if (name.size() > kDeviceNameBytes || name.find('\0') != std::string::npos)
        return;
    SetDeviceNameSession setName(name);
    setName.SetTimeout(3000);
    const bool named = device->Perform(setName);
    // The Bluetooth name is the first four characters of the serial number followed by the name:
    // serial "12345678" and name "Stage" give "1234Stage". It is sent even when setting the device
    // name failed, and the command answers true only if both requests succeed.
    UploadBleSsidSession setBluetoothName(device->GetSerialNumber().substr(0, 4) + name);
    setBluetoothName.SetTimeout(10000);
    const bool bluetoothNamed = device->Perform(setBluetoothName);
    *context.result = named && bluetoothNamed;
}

void RemoteNativeCommandHandler::getBootloaderVersion(NativeContext& context)
{
    *context.result = kUnknownVersion;
    if (const auto device = vlm::remote::connectedDevice())
        *context.result = device->GetFirmwareInfo().GetBootloaderVersionString();
}

void RemoteNativeCommandHandler::getCurrentFirmwareVersion(NativeContext& context)
{
    *context.result = kUnknownVersion;
    const auto device = vlm::remote::connectedDevice();
    if (device == nullptr)
        return;
    // The request comes first and the version is then read from the device's firmware info, not
    // from the session. A failed request leaves kUnknownVersion as the answer.
    DownloadFirmwareVersionSession ask;
    if (device->Perform(ask))
        *context.result = device->GetFirmwareInfo().GetVersionString();
}
