#pragma once

#include "Helper/ProductHelper.h"

#include <json/json.h>
#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace MivoAmp2HelperType
{
// Which cabinet an amp icon shows: blockType 0 none, 1 impulse-response
// loader, 2 "mivo.cab2" (or "mivo.cab"), 3 "mivo.cab2celestion"; value is
// the cabinet row (parameter 0 x 1000), -1 for types 0 and 1.
struct Cab2TypeValue
{
    int blockType = 0;
    int value = -1;
};
} // namespace MivoAmp2HelperType

// The product's folders and files. Holds no state; take one with
// MivoAmp2HelperInstance() when a path is needed. No getter creates a folder.
class MivoAmp2Helper : public ProductHelper
{
public:
    inline static const std::string COMPANY_NAME = "Velmora";
    inline static const std::string PRODUCT_NAME = "MIVO_Amp2";
    // The user-settings file, in docPath().
    inline static const std::string USER_SETTING_FILE_NAME = ".vlmmivoamp2_user_setting";
    // The quick snapshots' folder, in docPath().
    inline static const std::string SNAP_FOLDER_NAME = "snap";
    // How far the running (or a stopped) pack import got, in docPath().
    inline static const std::string PACK_IMPORT_FILE_NAME = "packImport.json";
    // The amps the last pack import refused, with the reasons, in docPath().
    inline static const std::string PACK_IMPORT_REFUSED_FILE_NAME = "packImportRefused.txt";
    // The display-density flag file, in appDataPath().
    inline static const std::string RETINA_CHECK_FILE_NAME = ".vlmmivoamp2_check_retina";
    // The encrypted log, in logFolderPath().
    inline static const std::string LOG_FILE_NAME = "mivoamp2_standalone_enc.log";
    // The application's settings file ("<product>.<suffix>"), in the company
    // folder: appDataPath()'s parent, which the maker's other programs share.
    inline static const std::string SETTINGS_FILE_SUFFIX = "settings";
    static std::string settingsFileName() { return PRODUCT_NAME + "." + SETTINGS_FILE_SUFFIX; }

    virtual ~MivoAmp2Helper() = default;
    // {documents}/Velmora/MIVO_Amp2
    virtual std::string docPath() const;
    // The product has no backup folder: always "".
    virtual std::string docBackupPath() const;
    // {temp}/MIVO_Amp2/Cache
    virtual std::string cachePath() const;
    // {library}/Velmora/MIVO_Amp2 ({library}: the XDG configuration folder).
    virtual std::string appDataPath() const;
    // The system log folder / company / product; on Linux the system log
    // folder is the application-data folder, so this equals appDataPath().
    virtual std::string logFolderPath() const;
    virtual std::string docModulePresets() const;
    virtual std::string docGlobalPresets() const;
    // First-run copy of the factory amps and local presets (false: only
    // folders missing in the library); true puts every factory item back
    // and keeps the player's own items beside them.
    virtual void setupBundleToDoc(bool overwrite) const;

    // The first product generation's documents folder.
    std::string docPath_Amp1() const;
    std::string docIRWavLibs() const;
    std::string docFactoryIRWavLibs() const;
    std::string bundleFactoryDefaultAmps() const;
    std::string bundleIRWavLibs() const;
    // The amp pack folder; "" (and an error line) for an empty category folder.
    std::string docGlobalPresetItem(std::string categoryFolder, std::string ampId) const;
    std::string folderOfRemotePresetWarehouse(const std::string& model) const;
    std::string jsonDocModulePreset(std::string blockId, std::string presetName) const;
    std::string idDefaultAmp() const;
    std::string userSettingFilePath() const;
    static std::string userDesktopPath();
    bool readBinaryFile(std::string path, std::vector<unsigned char>& bytes) const;
    // First-run copy of the factory impulse responses.
    void setupFactoryIrFiles(bool overwrite) const;

    // Library queries: read-only looks into the amp library and the bundle.
    Json::Value metaOfAmp(std::string folder) const;
    Json::Value metaOfAmp(std::string categoryFolder, std::string ampId) const;
    std::string idOfMivoAmpInPack(std::string folder) const;
    std::string nameOfMivoAmp(std::string folder) const;
    std::string nameOfMivoAmp(std::string categoryFolder, std::string ampId) const;
    std::string categoryOfMivoAmp(std::string categoryFolder, std::string ampId) const;
    std::string versionOfMivoAmp(std::string folder) const;
    std::string versionOfMivoAmp(std::string categoryFolder, std::string ampId) const;
    bool isMivoAmpWithId(std::string categoryFolder, std::string ampId, std::string fileName) const;
    std::string categoryPath(std::string ampId) const;
    bool checkAvailablePreset(std::string categoryFolder, std::string ampId) const;
    // Fills `samples` (at least 2048 floats) from the file's first channel.
    bool loadWavFile(const std::string& path, float& sampleRate, unsigned int& bitDepth, float* samples) const;
    std::string getCabIconData(const MivoAmp2HelperType::Cab2TypeValue& cabType) const;
    Json::Value loadCabIrList() const;
    Json::Value getCabIrCategory(std::string type) const;
    Json::Value getCabIrSubCategoryList(const Json::Value& entry) const;
    juce::Array<juce::File> getAmpFolderList() const;
    // Shortens a name to maxLength characters (code points) by cutting the end of its stem.
    std::string createLegalIrFileName(const std::string& name, int maxLength) const;
    // Draws a 300 x 248 PNG icon of an amp from its panel template and the
    // bundle's pictures; false, with nothing written, when the brand font
    // layout does not parse. Defined in import-vlmcommonlib-icon.
    bool createAmpIconStreamFromTemplateJson(const Json::Value& panelTemplate, const std::string& displayName,
                                             const MivoAmp2HelperType::Cab2TypeValue& cabType,
                                             juce::OutputStream& out) const;
};

MivoAmp2Helper MivoAmp2HelperInstance();
