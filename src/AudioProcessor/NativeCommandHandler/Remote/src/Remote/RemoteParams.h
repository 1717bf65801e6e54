#pragma once

#include <json/json.h>

#include <memory>
#include <string>

class HardwareDeviceContext;

// What every "Remote" command shares: strict reading of the page's
// parameters (a value of the wrong kind is refused, never read as 0 or "",
// so no slip of the page reaches the device) and the device check.
namespace vlm::remote
{
// True, with the value, when params[key] is a whole number in int range
// (vlm::commands::indexParam: every index and slot number is read so).
bool readInt(const Json::Value& params, const char* key, int& out);
// True, with the value, when params[key] is a text.
bool readText(const Json::Value& params, const char* key, std::string& out);

// The current device in any state; null without one.
std::shared_ptr<HardwareDeviceContext> currentDevice();
// The current device when it is connected and ready; null otherwise.
std::shared_ptr<HardwareDeviceContext> connectedDevice();
} // namespace vlm::remote

namespace vlm::remote
{
// Whether (type, model) names a slot of the device's grid.
bool onGrid(const HardwareDeviceContext& device, int type, int model);
// The slot entry of the cached list; null off the list.
Json::Value slotEntry(const HardwareDeviceContext& device, int slot);
} // namespace vlm::remote

namespace vlm::remote
{
// True, with the value, when params[key] is a whole number in unsigned 32-bit range.
bool readUnsigned(const Json::Value& params, const char* key, uint32_t& out);
} // namespace vlm::remote
