/*
 * Passes one block model change on to the page, the device or both. The sender pointer carries the
 * routing: its first byte holds flags that switch off either direction, so a change that came from
 * the device need not be sent back to it. Uploads and the pause after them block the calling
 * thread.
 */
#include "Editor/DeviceBlockRelay.h"

#include "Editor/BlockChangeEvents.h"

#include "BlockRequests.h"
#include "DeviceContext.h"
#include "DeviceIdTables.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/PageScript.h"

#include <chrono>
#include <thread>

namespace vlm::device
{
namespace
{
using editor::blockevents::kActiveEvent;
using editor::blockevents::kParameterPrefix;
using editor::blockevents::parameterIndex;
constexpr std::chrono::milliseconds kUploadPause{50};

// The device's number of the block; none (-1) for blocks it does not have.
int deviceBlockNumber(const std::string& blockId)
{
    const auto& table = vlmhw::GetFxStringToIdTable();
    const auto found = table.find(blockId);
    return found == table.end() ? -1 : found->second;
}
} // namespace

// A null sender means no flags, so the change goes both ways. Any other pointer must lead to a
// readable byte.
unsigned char senderFlags(const void* sender)
{
    return sender == nullptr ? 0 : *static_cast<const unsigned char*>(sender);
}

// The byte is static, so the pointer stays valid after the call.
void* fromDeviceSender()
{
    static unsigned char flags = kNotToDevice;
    return &flags;
}

void relayBlockChange(const std::string& blockId, const std::string& event, const void* sender,
                      const VlmDictionary& payload, const DeviceContext& device,
                      const std::function<void(const std::string& script)>& notifyPage)
{
    const unsigned char flags = senderFlags(sender);
    const std::shared_ptr<VlmVariant> newValue = VlmDictionaryGet(payload, "newValue");
    const int block = deviceBlockNumber(blockId);
    // Tested before parameterIndex, whose substr throws on an event shorter than the prefix.
    // "change:#12" gives index 12.
    if (event.compare(0, kParameterPrefix.size(), kParameterPrefix) == 0)
    {
        const int index = parameterIndex(event);
        // A block without a device number stops here, before the page notice too; in the on/off
        // case below it skips only the upload.
        if (block < 0 || index < 0 || newValue == nullptr)
            return;
        const float value = static_cast<float>(*newValue);
        if ((flags & kNotToPage) == 0)
        {
            Json::Value change(Json::objectValue);
            change["block_id"] = blockId;
            change["param_index"] = index;
            change["value"] = value;
            const std::string script = vlm::page::notify("Remote.ParamChanged", change);
            VLM_LOG(kVlmLogLog, "* * * * * will notify %s", script.c_str());
            notifyPage(script);
        }
        if ((flags & kNotToDevice) == 0)
        {
            if (!device.Perform(UploadDspParameterSession(block, index, value)))
                VLM_LOG(kVlmLogError, "failed to bind block model value to t3");
            // The pause follows a failed upload as well.
            std::this_thread::sleep_for(kUploadPause);
        }
        return;
    }
    if (event != kActiveEvent || newValue == nullptr)
        return;
    const bool active = static_cast<bool>(*newValue);
    if ((flags & kNotToPage) == 0)
        notifyPage(vlm::page::notify("Remote.ActiveChanged", Json::Value(blockId)));
    if ((flags & kNotToDevice) == 0 && block >= 0 &&
        !device.Perform(UploadDspSingleBlockOnOffSession(block, active ? 1 : 0)))
        VLM_LOG(kVlmLogError, "failed to bind block model value to t3");
}
} // namespace vlm::device
