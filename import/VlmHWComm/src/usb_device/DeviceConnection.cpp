/*
 * Finds the first USB MIDI device, opens a link to it and wraps the resulting model in a
 * connection. The link belongs to a local variable until the factory builds a model and takes it
 * over, so an early return closes it. The connection then shares the model with its callers, under
 * a mutex that guards the pointer and not the model's own methods.
 */
#include "usb_device/DeviceConnection.h"

#include "models/DeviceModelFactory.h"
#include "usb_device/VlmUsbMidiDeviceFinder.h"
#include "usb_device/VlmUsbMidiT3.h"

#include <mutex>

namespace vlmhw
{
namespace
{
class USBMidiDeviceConnection : public DeviceConnection
{
public:
    explicit USBMidiDeviceConnection(std::shared_ptr<DeviceModel> model) : model(std::move(model)) {}

    std::shared_ptr<const DeviceModel> GetModel() const override
    {
        std::lock_guard<std::mutex> scope(mutex);
        return model;
    }
    std::shared_ptr<DeviceModel> GetModel() override
    {
        std::lock_guard<std::mutex> scope(mutex);
        return model;
    }
    bool IsConnecting() const override
    {
        std::lock_guard<std::mutex> scope(mutex);
        return model != nullptr;
    }
    bool Disconnect() override
    {
        std::shared_ptr<DeviceModel> dropped;
        {
            std::lock_guard<std::mutex> scope(mutex);
            // Moving leaves model null, so IsConnecting turns false at once. As dropped outlives
            // this inner scope, a last reference is destroyed with the mutex already released.
            dropped = std::move(model);
        }
        return true; // the model, and its link, go when the last holder lets go
    }

private:
    mutable std::mutex mutex;
    std::shared_ptr<DeviceModel> model;
};
} // namespace

USBMidiDeviceConnectionFactory::USBMidiDeviceConnectionFactory(MidiPortSystem& ports, const DeviceTimings& timings)
    : ports(ports), timings(timings)
{
}

std::unique_ptr<DeviceConnection> USBMidiDeviceConnectionFactory::Create(const std::string&)
{
    _T3MidiDeviceDescriptor descriptor;
    if (!VlmUsbMidiDeviceFinder::GetFirstDescriptor(descriptor))
        return nullptr;
    DeviceLinkPtr link(new VlmUsbMidiT3(descriptor.uuid, ports, &VlmUsbMidiDeviceFinder::GetDescriptorByUUID, timings));
    // The factory queries the device, so the link must be open first.
    if (!link->Open())
        return nullptr;
    std::unique_ptr<DeviceModel> model = DeviceModelFactory::Create(link);
    if (model == nullptr)
        return nullptr; // the link closes as it goes
    return std::make_unique<USBMidiDeviceConnection>(std::shared_ptr<DeviceModel>(std::move(model)));
}
} // namespace vlmhw
