#pragma once

#include <filesystem>
#include <string>

namespace bundle
{
// Replaces the generated part of `resources` (HTML, TemplateImages,
// BrandFonts) with fresh content; other files there (the probe) stay.
void writeBundle(const std::filesystem::path& resources, const std::string& buildId,
                 const std::filesystem::path& fontFolder);
} // namespace bundle
