#pragma once

#include "VlmModel/VlmModel.h"

#include <string>

// The page shows what the engine plays, whoever changed it: a parameter or
// on/off change of a document block that the page did not make itself (a
// local program over the command socket, the device, host automation) is
// told to the page.
namespace vlm::editor
{
// The script for one property change of the block `blockId`:
// "Fx.ParamChanged" {"block_id", "param_index", "value"} for a parameter,
// "Fx.ActiveChanged" with the block id for on/off. Empty for a change whose
// sender flags say the page made it, and for other properties.
std::string pageNoticeOfBlockChange(const std::string& blockId, const std::string& event, const void* sender,
                                    const VlmDictionary& payload);
} // namespace vlm::editor
