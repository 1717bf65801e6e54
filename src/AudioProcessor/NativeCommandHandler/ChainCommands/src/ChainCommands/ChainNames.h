#pragma once

#include "VlmModel/BlockModel.h"

#include <string>

namespace vlm::commands
{
// The block id of a row of the block-id table.
inline const std::string& blockIdAt(BlockModel::BlockNameEnum row)
{
    return BlockModel::BLOCK_NAME_TABLE.at(row);
}

// An amp id from the page names a library folder only as a plain name.
inline bool isPlainAmpId(const std::string& id)
{
    return !id.empty() && id != "." && id != ".." && id.find_first_of("/\\") == std::string::npos;
}
} // namespace vlm::commands
