#pragma once

#include <filesystem>
#include <string>

namespace bundle
{
// Replaces the generated part of `resources` (HTML, TemplateImages,
// BrandFonts) with fresh content; other files there (the probe) stay. The
// block names and categories come from the files of `blockData`.
void writeBundle(const std::filesystem::path& resources, const std::string& buildId,
                 const std::filesystem::path& fontFolder, const std::filesystem::path& blockData);
} // namespace bundle
