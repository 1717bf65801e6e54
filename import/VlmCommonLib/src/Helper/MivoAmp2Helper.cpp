/*
 * Builds the product's paths from three system roots (documents, temporary files, application
 * data) and copies the bundle's factory content into the documents tree. Most getters hang off
 * docPath(), which is virtual, so an override moves the preset, impulse-response and settings
 * paths with it. The getters only join strings, so a returned path says nothing about whether the
 * file exists. The two setup methods at the end read from the bundle getters and write to the
 * matching documents getters.
 */
#include "Helper/MivoAmp2Helper.h"

#include "Helper/XdgFolders.h"
#include "Log/VlmLog.h"

namespace
{
std::string fullPath(const juce::File& folder)
{
    return folder.getFullPathName().toStdString();
}
} // namespace

std::string MivoAmp2Helper::docPath() const
{
    return pathConcatV2(fullPath(vlm::userDocumentsFolder()), {COMPANY_NAME, PRODUCT_NAME});
}

std::string MivoAmp2Helper::docBackupPath() const
{
    return {};
}

std::string MivoAmp2Helper::cachePath() const
{
    return pathConcatV2(fullPath(juce::File::getSpecialLocation(juce::File::tempDirectory)), {PRODUCT_NAME, "Cache"});
}

std::string MivoAmp2Helper::appDataPath() const
{
    return pathConcatV2(fullPath(vlm::userApplicationDataFolder()), {COMPANY_NAME, PRODUCT_NAME});
}

std::string MivoAmp2Helper::logFolderPath() const
{
    return appDataPath();
}

std::string MivoAmp2Helper::docModulePresets() const
{
    return pathConcat(docPath(), "ModulePresets");
}

std::string MivoAmp2Helper::docGlobalPresets() const
{
    return pathConcat(docPath(), "GlobalPresets");
}

std::string MivoAmp2Helper::docPath_Amp1() const
{
    // Starts at the documents folder itself rather than at docPath(), so this folder lies beside
    // the company folder and an override of docPath() does not move it.
    return pathConcat(fullPath(vlm::userDocumentsFolder()), "Mivo");
}

std::string MivoAmp2Helper::docIRWavLibs() const
{
    return pathConcat(docPath(), "ImpulseResponseLib");
}

std::string MivoAmp2Helper::docFactoryIRWavLibs() const
{
    return pathConcat(docIRWavLibs(), "Factory");
}

std::string MivoAmp2Helper::bundleFactoryDefaultAmps() const
{
    return pathConcatV2(bundlePath(), {"HTML", "FactoryDefaultAmps"});
}

std::string MivoAmp2Helper::bundleIRWavLibs() const
{
    return pathConcat(pathConcat(bundlePath(), "HTML"), "FactoryDefaultIRLib");
}

std::string MivoAmp2Helper::docGlobalPresetItem(std::string categoryFolder, std::string ampId) const
{
    // An empty result tells callers there is no such amp; isMivoAmpWithId tests for it before it
    // looks for a file.
    if (categoryFolder.empty())
    {
        VLM_LOG(kVlmLogError, "amp 2 category path is empty");
        return {};
    }
    return pathConcatV2(docGlobalPresets(), {categoryFolder, ampId});
}

std::string MivoAmp2Helper::folderOfRemotePresetWarehouse(const std::string& model) const
{
    return pathConcat(docPath(), pathConcat("RemotePresetsWarehouse", model));
}

std::string MivoAmp2Helper::jsonDocModulePreset(std::string blockId, std::string presetName) const
{
    // The extension is added after joining, so presetName comes without it: block "b" and preset
    // "Clean" end in ModulePresets/b/Clean.json.
    return pathConcatV2(docModulePresets(), {blockId, presetName}) + ".json";
}

std::string MivoAmp2Helper::idDefaultAmp() const
{
    return "5FD68088-39A3-4A76-A422-F3EA6D8ED68A";
}

std::string MivoAmp2Helper::userSettingFilePath() const
{
    return pathConcat(docPath(), USER_SETTING_FILE_NAME);
}

std::string MivoAmp2Helper::userDesktopPath()
{
    return ProductHelper::userDesktopPath();
}

bool MivoAmp2Helper::readBinaryFile(std::string path, std::vector<unsigned char>& bytes) const
{
    std::string data;
    // On a failed read, bytes keeps whatever the caller had in it.
    if (!readFileAsData(path, data))
        return false;
    bytes.assign(data.begin(), data.end());
    return true;
}

void MivoAmp2Helper::setupBundleToDoc(bool overwrite) const
{
    if (!overwrite)
    {
        copySubfolders(bundleFactoryDefaultAmps(), docGlobalPresets(), false);
        copySubfolders(bundleFactoryDefaultLocalPresets(), docModulePresets(), false);
        return;
    }
    // A reset puts every factory amp and block preset back, one by one: the
    // player's own items share folders with them ("custom", a block's
    // presets) and stay.
    restoreItemsOfSubfolders(bundleFactoryDefaultAmps(), docGlobalPresets());
    restoreItemsOfSubfolders(bundleFactoryDefaultLocalPresets(), docModulePresets());
}

void MivoAmp2Helper::setupFactoryIrFiles(bool overwrite) const
{
    const std::string bundle = bundleIRWavLibs();
    const std::string library = docIRWavLibs();
    copySubfolders(bundle, library, overwrite);
    // These two files are copied on every call; `overwrite` governs only the subfolders. They must
    // stay last: installFactoryContentIfMissing takes two top-level files as the sign of a seeded
    // library, so a first run stopped among the folders is repeated at the next start.
    for (const char* name : {"IrCategory.json", "version.id"})
        copyItemAtPath(pathConcat(bundle, name), pathConcat(library, name));
}

MivoAmp2Helper MivoAmp2HelperInstance()
{
    return {};
}
