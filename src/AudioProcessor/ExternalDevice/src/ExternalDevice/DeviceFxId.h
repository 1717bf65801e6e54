#pragma once

#include <optional>
#include <string>

namespace vlm::device
{
// The device's number (Fx_Id_t) of a block id such as "mivo.reverb"; none
// for a block the device does not know.
std::optional<int> fxIdOf(const std::string& blockId);
} // namespace vlm::device
