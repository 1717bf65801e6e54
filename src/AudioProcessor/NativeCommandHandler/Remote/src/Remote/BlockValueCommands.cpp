// One block of the device's chain: its first two values and on/off state
// read, one value or the state set, the block replaced by another kind.
#include "Remote/DeviceRequest.h"
#include "Remote/RemoteNativeCommandHandler.h"
#include "Remote/RemoteParams.h"

#include "AudioProcessorManager/DevicePresetUpload.h"

#include "BlockRequests.h"
#include "DeviceIdTables.h"
#include "ExternalDevice/DeviceFxId.h"
#include "ExternalDevice/HardwareDeviceContext.h"
#include "Log/VlmLog.h"

#include <optional>

namespace
{
// The pid that carries the block's on/off state.
constexpr int kOnOffPid = 2;

// Every occurrence replaced, left to right; text a replacement brought in is
// not searched again.
std::string replaceAll(std::string text, const std::string& pattern, const std::string& replacement)
{
    if (pattern.empty())
        return text;
    for (std::size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at))
    {
        text.replace(at, pattern.size(), replacement);
        at += replacement.size();
    }
    return text;
}

// The page's "blockId" (written with the old "t3." prefix) as the device's
// fx id; none, with the command's error line, for a block it does not know.
std::optional<int> deviceBlock(const Json::Value& params, const char* command)
{
    std::string block;
    vlm::remote::readText(params, "blockId", block);
    block = replaceAll(block, "t3.", "mivo.");
    const auto fx = vlm::device::fxIdOf(block);
    if (!fx)
        VLM_LOG(kVlmLogError, "%s, unknown fx id = %s", command, block.c_str());
    return fx;
}

} // namespace

void RemoteNativeCommandHandler::getParameters(NativeContext& context)
{
    VLM_LOG(kVlmLogLog, "* * * * * GetParameters %s", vlm::ampcommands::styled(*context.params).c_str());
    *context.result = Json::Value(Json::arrayValue);
    const auto device = vlm::remote::connectedDevice();
    if (device == nullptr)
        return;
    const auto fx = deviceBlock(*context.params, "GetParameters");
    if (!fx)
        return;
    // A read the device misses stands as 0 so the page still gets three places.
    Json::Value values(Json::arrayValue);
    for (int index : {0, 1})
    {
        GetDspParameterSession read(*fx, index);
        values.append(vlm::remote::performRequest(*device, read) ? static_cast<double>(read.GetResult()) : 0.0);
    }
    GetDspSingleBlockOnOffSession state(*fx);
    values.append(vlm::remote::performRequest(*device, state) ? static_cast<double>(state.GetResult()) : 0.0);
    VLM_LOG(kVlmLogLog, "* * * * * \t\treturn %s", vlm::ampcommands::styled(values).c_str());
    *context.result = values;
}

void RemoteNativeCommandHandler::setParameter(NativeContext& context)
{
    VLM_LOG(kVlmLogLog, "* * * * * SetParameter %s", vlm::ampcommands::styled(*context.params).c_str());
    *context.result = false;
    const auto device = vlm::remote::connectedDevice();
    if (device == nullptr)
        return;
    const auto fx = deviceBlock(*context.params, "SetParameter");
    if (!fx)
        return;
    int pid = 0;
    const Json::Value& value = (*context.params)["value"];
    if (!vlm::remote::readInt(*context.params, "pid", pid) || !value.isNumeric())
        return;
    if (pid == kOnOffPid)
    {
        UploadDspSingleBlockOnOffSession upload(*fx, value.asDouble() > 0.0 ? 1 : 0);
        *context.result = vlm::remote::performRequest(*device, upload);
        return;
    }
    UploadDspParameterSession upload(*fx, pid, static_cast<float>(value.asDouble()));
    *context.result = vlm::remote::performRequest(*device, upload);
}

void RemoteNativeCommandHandler::exchangeBlock(NativeContext& context)
{
    VLM_LOG(kVlmLogLog, "* * * * * ExchangeBlock %s", vlm::ampcommands::styled(*context.params).c_str());
    *context.result = false;
    const auto device = vlm::remote::connectedDevice();
    if (device == nullptr)
    {
        VLM_LOG(kVlmLogError, "ExchangeBlock, device is not connecting");
        return;
    }
    std::string oldBlock;
    std::string newBlock;
    vlm::remote::readText(*context.params, "old_block", oldBlock);
    vlm::remote::readText(*context.params, "new_block", newBlock);
    const auto oldFx = vlm::device::fxIdOf(oldBlock);
    const auto newFx = vlm::device::fxIdOf(newBlock);
    if (!oldFx || !newFx)
    {
        VLM_LOG(kVlmLogError, "ExchangeBlock, Invalid fx id old = %s, new = %s", oldBlock.c_str(), newBlock.c_str());
        return;
    }
    UploadExchangeSession upload(*oldFx, *newFx);
    *context.result = vlm::remote::performRequest(*device, upload);
}
