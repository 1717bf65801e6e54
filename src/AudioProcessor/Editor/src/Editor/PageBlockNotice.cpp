/*
 * Turns one property change of a block into a script for the page, or into an empty string when
 * there is nothing to tell. The sender is checked first, then the new value, and last the event
 * name picks the notice.
 */
#include "Editor/PageBlockNotice.h"

#include "Editor/BlockChangeEvents.h"
#include "Editor/DeviceBlockRelay.h"
#include "NativeCommandHandler/PageScript.h"

namespace vlm::editor
{
using blockevents::kActiveEvent;
using blockevents::kParameterPrefix;
using blockevents::parameterIndex;

std::string pageNoticeOfBlockChange(const std::string& blockId, const std::string& event, const void* sender,
                                    const VlmDictionary& payload)
{
    // Without this test the page would be told of its own changes.
    if ((vlm::device::senderFlags(sender) & vlm::device::kNotToPage) != 0)
        return {};
    const std::shared_ptr<VlmVariant> newValue = VlmDictionaryGet(payload, "newValue");
    if (newValue == nullptr)
        return {};
    if (event.compare(0, kParameterPrefix.size(), kParameterPrefix) == 0)
    {
        const int index = parameterIndex(event);
        if (index < 0)
            return {};
        Json::Value change(Json::objectValue);
        change["block_id"] = blockId;
        change["param_index"] = index;
        change["value"] = static_cast<float>(*newValue);
        return vlm::page::notify("Fx.ParamChanged", change);
    }
    // The notice carries the block id alone, not the new state.
    if (event == kActiveEvent)
        return vlm::page::notify("Fx.ActiveChanged", Json::Value(blockId));
    return {};
}
} // namespace vlm::editor
