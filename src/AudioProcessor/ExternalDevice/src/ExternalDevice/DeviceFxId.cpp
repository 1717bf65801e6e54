/*
 * Looks a block id up in the shared string-to-number table; an unlisted id gives an empty
 * optional.
 */
#include "ExternalDevice/DeviceFxId.h"

#include "DeviceIdTables.h"

namespace vlm::device
{
std::optional<int> fxIdOf(const std::string& blockId)
{
    const auto& ids = vlmhw::GetFxStringToIdTable();
    const auto found = ids.find(blockId);
    return found != ids.end() ? std::optional<int>(found->second) : std::nullopt;
}
} // namespace vlm::device
