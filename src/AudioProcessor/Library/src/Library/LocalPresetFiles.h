#pragma once

#include <json/json.h>

#include <string>

// The files of local block presets: {documents}/.../ModulePresets/{preset
// folder}/{preset name}.json. Block ids and preset names come from the page,
// so every path is built only from checked names and checked to lie in the
// preset folder.
namespace vlm::library
{
// The folder a block's presets share: the two instances of the EQ blocks
// ("mivo.eq1", "mivo.eq2", "mivo.peaveyeq1", "mivo.peaveyeq2") drop their
// number, every other id is its own folder.
std::string presetFolderOf(const std::string& blockId);

// True when the id names a block the chain models can create (its effect is
// registered), so that it is fit to name a preset folder.
bool isPresetBlockId(const std::string& blockId);

// True when the name is the preset folder of a block the chain models can
// create: a folder the program makes.
bool isPresetFolderName(const std::string& name);
// The preset file, or "" (logged) when the block id or the name is refused.
std::string presetFilePath(const std::string& blockId, const std::string& presetName);

// The preset names in the block's folder, in the file system's order: every
// file's name without its extension, ".DS_Store" left out.
Json::Value listPresetNames(const std::string& blockId);
} // namespace vlm::library
