/*
 * Replays the parameters of a preset on the connected device, one session for each, in the order
 * they are listed. The block name is turned into the device's numeric id first, and the context is
 * held by a shared pointer for the whole run, so it stays alive if the manager drops it midway.
 * Array values go through a chunked upload with pauses, and single numbers through a plain one.
 */
#include "Library/DeviceParameterMirror.h"

#include "Library/StoredJson.h"

#include "BlockRequests.h"
#include "DeviceIdTables.h"
#include "DspArrayRequests.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "Log/VlmLog.h"

#include <chrono>
#include <thread>
#include <vector>

namespace vlm::library
{
namespace
{
// The device takes an array parameter only after a pause, and its chunks
// with a pause between them.
constexpr auto kPauseBeforeArray = std::chrono::milliseconds(100);
constexpr long long kArrayChunkPauseMs = 50;

void sendArray(const DeviceContext& device, int fxId, int index, const Json::Value& array)
{
    std::this_thread::sleep_for(kPauseBeforeArray);
    std::vector<float> values;
    values.reserve(array.size());
    // An element that is no number is sent as 0 instead of being left out, so the ones after it
    // keep their positions and the length stays that of the JSON array.
    for (const Json::Value& element : array)
        values.push_back(floatOf(element).value_or(0.0f));
    // A named object rather than a temporary, because its result code is read after Perform.
    UploadDspArrayParameterSession session(fxId, index, values, kArrayChunkPauseMs);
    if (!device.Perform(session))
        VLM_LOG(kVlmLogError, "loadLocalPreset error, UploadDspArrayParameterSession failed, error: %d, index = %d",
                session.GetResultCode(), index);
}

void sendValue(const DeviceContext& device, int fxId, int index, float value)
{
    UploadDspParameterSession session(fxId, index, value);
    if (!device.Perform(session))
        VLM_LOG(kVlmLogError, "loadLocalPreset error, UploadDspParameterSession failed, index = %d, value: %f", index,
                static_cast<double>(value));
}
} // namespace

void mirrorPresetToDevice(const std::string& blockId, const Json::Value& preset)
{
    const std::shared_ptr<DeviceContext> context = VlmDeviceManager::GetDeviceContext();
    const vlmhw::StringToIdTable& fxIds = vlmhw::GetFxStringToIdTable();
    const auto known = fxIds.find(blockId);
    // Checked before the connection, so that an unknown block is logged even with no device.
    if (known == fxIds.end())
    {
        VLM_LOG(kVlmLogError, "loadLocalPreset error, unknow fx id = %s", blockId.c_str());
        return;
    }
    if (!VlmDeviceManager::IsDeviceConnecting(context))
        return;
    const int fxId = known->second;
    // A preset that is no object is given null parameters here, since looking up a member on an
    // array or a text would fail in JsonCpp.
    const Json::Value& params = preset.isObject() ? preset["params"] : Json::Value::nullSingleton();
    for (const Json::Value& param : elementsOf(params))
    {
        if (!param.isObject())
            continue;
        const std::optional<int> index = intOf(param["id"]);
        // Without a usable index there is nowhere to send the value; the other parameters still
        // go.
        if (!index.has_value())
            continue;
        const Json::Value& value = param["value"];
        if (value.isArray())
            sendArray(*context, fxId, *index, value);
        else if (const std::optional<float> number = floatOf(value))
            sendValue(*context, fxId, *index, *number);
    }
}
} // namespace vlm::library
