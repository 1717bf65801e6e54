#include "Editor/PageBlockNotice.h"

#include "Editor/DeviceBlockRelay.h"
#include "NativeCommandHandler/PageScript.h"

namespace vlm::editor
{
namespace
{
const std::string kParameterPrefix = "change:#";
const std::string kActiveEvent = "change:isActive";

// The decimal index after the prefix; -1 when the rest is no index.
int parameterIndex(const std::string& event)
{
    const std::string digits = event.substr(kParameterPrefix.size());
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(digits);
}
} // namespace

std::string pageNoticeOfBlockChange(const std::string& blockId, const std::string& event, const void* sender,
                                    const VlmDictionary& payload)
{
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
    if (event == kActiveEvent)
        return vlm::page::notify("Fx.ActiveChanged", Json::Value(blockId));
    return {};
}
} // namespace vlm::editor
