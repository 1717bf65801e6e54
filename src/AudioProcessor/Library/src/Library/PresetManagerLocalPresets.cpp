// Local block presets: named snapshots of one block, one JSON file each,
// applied to the block of that id in the current amp.
#include "Library/PresetManager.h"

#include "Library/DeviceParameterMirror.h"
#include "Library/LocalPresetFiles.h"

#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/DocumentText.h"
#include "VlmModel/SigPathModel.h"

#include <filesystem>

namespace
{
const char* const kIrLoaderId = "mivo.IRLoader";
const char* const kUntitled = "Untitled";

// The block's "name", and for the impulse-response loader its "wavFileName",
// which always names the same preset.
void nameBlock(BlockModel& block, const std::string& blockId, const std::string& name)
{
    block.set("name", __VlmValue__<std::string>(name), nullptr);
    if (blockId == kIrLoaderId)
        block.set("wavFileName", __VlmValue__<std::string>(name), nullptr);
}
} // namespace

Json::Value PresetManager::getLocalPresets(std::string blockId)
{
    const LibraryGuard guard(_libraryLock);
    return vlm::library::listPresetNames(blockId);
}

void PresetManager::loadLocalPreset(std::string blockId, std::string presetName)
{
    const LibraryGuard guard(_libraryLock);
    VLM_LOG(kVlmLogLog, "load local preset of %s from %s", blockId.c_str(), presetName.c_str());
    const std::string path = vlm::library::presetFilePath(blockId, presetName);
    if (path.empty() || !ProductHelper::fileExistsAtPath(path))
    {
        VLM_LOG(kVlmLogLog, "load local preset file missing");
        return;
    }
    Json::Value preset;
    // A file that does not parse leaves no parameter to change.
    if (!parseDocumentFile(path, preset) || !preset.isObject())
        preset = Json::Value(Json::objectValue);

    BlockModel* block = currentAmp().sigPath()->block(blockId);
    if (block == nullptr)
    {
        VLM_LOG(kVlmLogError, "no block %s in the chain; local preset not loaded", blockId.c_str());
        return;
    }
    // A local preset never switches a block on or off nor changes its type.
    preset["isActive"] = block->getBool("isActive");
    preset["id"] = block->getStr("id");
    block->deserializeJson(preset);
    nameBlock(*block, blockId, presetName);
    // The impulse-response loader is not mirrored to a device.
    if (blockId == kIrLoaderId)
        return;
    vlm::library::mirrorPresetToDevice(block->getStr("id"), preset);
}

void PresetManager::saveLocalPreset(std::string blockId, std::string presetName)
{
    const LibraryGuard guard(_libraryLock);
    VLM_LOG(kVlmLogLog, "save local preset of %s to %s", blockId.c_str(), presetName.c_str());
    const std::string path = vlm::library::presetFilePath(blockId, presetName);
    if (path.empty())
        return;
    BlockModel* block = currentAmp().sigPath()->block(blockId);
    if (block == nullptr)
    {
        // Without the block there is nothing to take a snapshot of.
        VLM_LOG(kVlmLogError, "no block %s in the chain; local preset not saved", blockId.c_str());
        return;
    }
    nameBlock(*block, blockId, presetName);
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!ProductHelper::fileExistsAtPath(folder))
        ProductHelper::createDirectoryAtPath(folder);
    ProductHelper::writeJsonToFile(block->serializeToJson(), path);
}

bool PresetManager::renameLocalPreset(std::string blockId, std::string oldName, std::string newName)
{
    const LibraryGuard guard(_libraryLock);
    VLM_LOG(kVlmLogLog, "rename local preset of %s from %s to %s", blockId.c_str(), oldName.c_str(),
            newName.c_str());
    const std::string from = vlm::library::presetFilePath(blockId, oldName);
    const std::string to = vlm::library::presetFilePath(blockId, newName);
    if (from.empty() || to.empty())
        return false;
    if (BlockModel* block = currentAmp().sigPath()->block(blockId); block != nullptr && block->getStr("name") == oldName)
        nameBlock(*block, blockId, newName);
    if (ProductHelper::fileExistsAtPath(to))
        return false;
    return ProductHelper::fileRename(from, to);
}

void PresetManager::deleteLocalPreset(std::string blockId, std::string presetName)
{
    const LibraryGuard guard(_libraryLock);
    VLM_LOG(kVlmLogLog, "delete local preset of %s to %s", blockId.c_str(), presetName.c_str());
    const std::string path = vlm::library::presetFilePath(blockId, presetName);
    if (path.empty())
        return;
    if (BlockModel* block = currentAmp().sigPath()->block(blockId);
        block != nullptr && block->getStr("name") == presetName)
        nameBlock(*block, blockId, kUntitled);
    ProductHelper::removeItemAtPath(path);
}
