#pragma once

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

class DeviceContext;

// What the amp and preset commands share for writing amps to a connected
// device.
namespace vlm::ampcommands
{
// The amp data brought to the current document version for the device: the
// data unchanged when nothing needed migrating, null when a rule failed.
Json::Value MigratePreset(const Json::Value& meta, const Json::Value& data);

// The current device's context when it is connected and ready; empty otherwise.
std::shared_ptr<DeviceContext> connectedDevice();

// The device's binary preset of the three texts; empty without a converter
// or when the conversion fails.
std::vector<unsigned char> buildDevicePreset(const DeviceContext& device, const std::string& data,
                                             const std::string& meta, const std::string& templateText);

std::string styled(const Json::Value& value);
} // namespace vlm::ampcommands
