/*
 * Turns block ids and preset names into preset file paths and lists what a block's folder holds.
 * An id must pass isPresetBlockId before presetFolderOf maps it to a folder; presetFilePath also
 * checks the name and then the finished path. Refusals are logged and answered with an empty path
 * or an empty array.
 */
#include "Library/LocalPresetFiles.h"

#include "Files/PathGuard.h"
#include "Files/SafeNames.h"
#include "Helper/MivoAmp2Helper.h"
#include "Lib/FxRegistry.h"
#include "Log/VlmLog.h"
#include "VlmModel/BlockModel.h"

#include <algorithm>
#include <filesystem>

namespace vlm::library
{
namespace
{
// The text before the last "."; a name whose only "." leads stays whole.
std::string withoutExtension(const std::string& name)
{
    // "clean.v2.json" gives "clean.v2", and ".DS_Store" stays whole, which listPresetNames relies
    // on to skip it.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}
} // namespace

std::string presetFolderOf(const std::string& blockId)
{
    for (const char* shared : {"mivo.eq", "mivo.peaveyeq"})
        for (const char* instance : {"1", "2"})
            if (blockId == std::string(shared) + instance)
                return shared;
    return blockId;
}

bool isPresetBlockId(const std::string& blockId)
{
    if (!vlm::files::isSafeFileName(blockId))
        return false;
    // binary_search needs GetFxIds to answer its ids in ascending order.
    const std::vector<std::string> ids = DSPLib::GetFxIds();
    return std::binary_search(ids.begin(), ids.end(), BlockModel::engineIdForBlockId(blockId));
}

bool isPresetFolderName(const std::string& name)
{
    // The second try finds shared folders: "mivo.eq" passes through "mivo.eq1", if that block is
    // registered, because it maps back to "mivo.eq". "mivo.eq1" itself fails, since its folder has
    // another name.
    for (const std::string& blockId : {name, name + "1"})
        if (isPresetBlockId(blockId) && presetFolderOf(blockId) == name)
            return true;
    return false;
}

std::string presetFilePath(const std::string& blockId, const std::string& presetName)
{
    if (!isPresetBlockId(blockId) || !vlm::files::isSafeFileName(presetName))
    {
        VLM_LOG(kVlmLogError, "local preset \"%s\" of block \"%s\" refused: not a block or preset name",
                presetName.c_str(), blockId.c_str());
        return {};
    }
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    const std::string path = helper.jsonDocModulePreset(presetFolderOf(blockId), presetName);
    if (!vlm::files::pathIsInside(helper.docModulePresets(), path))
    {
        VLM_LOG(kVlmLogError, "local preset path %s leaves the preset folder", path.c_str());
        return {};
    }
    return path;
}

Json::Value listPresetNames(const std::string& blockId)
{
    Json::Value names(Json::arrayValue);
    if (!isPresetBlockId(blockId))
    {
        VLM_LOG(kVlmLogError, "local presets of \"%s\" refused: not a block name", blockId.c_str());
        return names;
    }
    const std::filesystem::path folder =
        ProductHelper::pathConcat(MivoAmp2HelperInstance().docModulePresets(), presetFolderOf(blockId));
    std::error_code error;
    // A missing folder sets error at once, so the loop is skipped and the array stays empty. The
    // error_code forms keep disk failures from throwing.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    {
        if (!entry->is_regular_file(error))
            continue;
        const std::string name = withoutExtension(entry->path().filename().string());
        if (name != ".DS_Store")
            names.append(name);
    }
    return names;
}
} // namespace vlm::library
