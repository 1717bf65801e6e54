#pragma once

#include "Bundle/BlockCatalog.h"

#include <filesystem>
#include <map>
#include <string>

// The page's block documents under HTML/Config/blocks: one per registered
// id ("<id>.json": display name, category and every parameter as a control)
// and "index.json" listing every id with its name, category and whether the
// pedal browser offers it.
namespace bundle
{
void writeBlockDocuments(const std::filesystem::path& config, const std::map<std::string, BlockInfo>& catalog);
} // namespace bundle
