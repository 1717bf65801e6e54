#pragma once

#include "DeviceTimings.h"
#include "MidiPorts/MidiPortSystem.h"
#include "models/DeviceModel.h"

#include <memory>
#include <string>

namespace vlmhw
{
// A connected device: holds its model until disconnected.
class DeviceConnection
{
public:
    virtual ~DeviceConnection() = default;
    virtual std::shared_ptr<const DeviceModel> GetModel() const = 0;
    virtual std::shared_ptr<DeviceModel> GetModel() = 0;
    virtual bool IsConnecting() const = 0;
    virtual bool Disconnect() = 0;
};

class DeviceConnectionFactory
{
public:
    virtual ~DeviceConnectionFactory() = default;
    // Null when no device is listed, it cannot be opened or no model fits.
    virtual std::unique_ptr<DeviceConnection> Create(const std::string& pattern) = 0;
};

// Connects the first device the last probe found.
class USBMidiDeviceConnectionFactory : public DeviceConnectionFactory
{
public:
    explicit USBMidiDeviceConnectionFactory(MidiPortSystem& ports, const DeviceTimings& timings = {});
    std::unique_ptr<DeviceConnection> Create(const std::string& pattern) override;

private:
    MidiPortSystem& ports;
    const DeviceTimings timings;
};
} // namespace vlmhw
