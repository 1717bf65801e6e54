#pragma once

#include <filesystem>

// The page's configuration documents under HTML/Config and the pictures they
// name: the cabinet lists and their pictures, the block knob files made from
// the registry's parameter lists, the settings menu and the brand layout.
namespace bundle
{
void writeCabinetLists(const std::filesystem::path& html);
void writeBlockKnobFiles(const std::filesystem::path& config);
void writeSettingsMenu(const std::filesystem::path& config);
// The layout names fonts copied from `fontFolder` into Resources/BrandFonts.
void writeBrandFonts(const std::filesystem::path& resources, const std::filesystem::path& fontFolder);
void writeIconPictures(const std::filesystem::path& resources);
} // namespace bundle
