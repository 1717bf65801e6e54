/*
 * Reads command parameters strictly and looks up the device and its preset slots. The readers
 * write `out` only on success, so a caller's value survives a refusal; the device lookups return
 * shared pointers, which keep the device alive while a command or worker uses it.
 */
#include "Remote/RemoteParams.h"

#include "ExternalDevice/HardwareDeviceContext.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "NativeCommandHandler/CommandParams.h"

namespace vlm::remote
{
bool readInt(const Json::Value& params, const char* key, int& out)
{
    const std::optional<int> value = vlm::commands::indexParam(params, key);
    if (!value)
        return false;
    out = *value;
    return true;
}

bool readText(const Json::Value& params, const char* key, std::string& out)
{
    // The object test comes first because looking up a key in, say, an array is an error in the
    // JSON library. A missing key reads as null and so fails the text test.
    if (!params.isObject() || !params[key].isString())
        return false;
    out = params[key].asString();
    return true;
}

std::shared_ptr<HardwareDeviceContext> currentDevice()
{
    return std::dynamic_pointer_cast<HardwareDeviceContext>(VlmDeviceManager::GetDeviceContext());
}

std::shared_ptr<HardwareDeviceContext> connectedDevice()
{
    // One local pointer serves both the state check and the result, so both concern the same
    // device even if the current one changes meanwhile.
    auto device = currentDevice();
    return device != nullptr && device->GetDeviceState() == Connected ? device : nullptr;
}
} // namespace vlm::remote

namespace vlm::remote
{
bool onGrid(const HardwareDeviceContext& device, int type, int model)
{
    return type >= 0 && model >= 0 && static_cast<std::size_t>(type) < device.GetPresetTypeCount()
        && static_cast<std::size_t>(model) < device.GetPresetModelCount();
}

Json::Value slotEntry(const HardwareDeviceContext& device, int slot)
{
    const std::vector<Json::Value> presets = device.GetPresetList();
    // Slots count from 0: with 25 presets, 24 is the last entry, while 25 and -1 both give null.
    return slot >= 0 && static_cast<std::size_t>(slot) < presets.size() ? presets[static_cast<std::size_t>(slot)]
                                                                         : Json::Value();
}
} // namespace vlm::remote

namespace vlm::remote
{
bool readUnsigned(const Json::Value& params, const char* key, uint32_t& out)
{
    if (!params.isObject() || !params[key].isUInt())
        return false;
    out = params[key].asUInt();
    return true;
}
} // namespace vlm::remote
