#pragma once

#include <json/json.h>

#include <string>

namespace juce
{
class File;
}

// Path and file utilities of the probe: plain file operations, the layout of
// an amp library kept under the user's documents folder ("Mivo"), readers of
// an amp's "meta.json", and the library's set-up and lookups. No member logs
// except idOfFirstFactoryAmp; failures come back as false, empty or null.
class MivoAmpHelper
{
public:
    // Shared with the application's product helper.
    static void appendBackslashToPath(std::string& path);
    static std::string pathConcat(std::string first, std::string second);
    static void writeJsonToFile(const Json::Value& value, std::string path);
    static bool readFileAsData(std::string path, std::string& out);
    static bool fileExistsAtPath(std::string path);
    static std::string getUUID();
    static std::string iso8601Time();
    static std::string bundlePath();
    static std::string systemTempPath();

    // File operations.
    static bool writeDataToFile(const std::string& text, const std::string& path);
    static bool writeDataToFile(const unsigned char* data, unsigned long length, std::string path);
    static void createDirectoryAtPath(std::string path);
    static void createFileAtPath(std::string path);
    static void copyItemAtPath(std::string from, std::string to);
    static void removeItemAtPath(std::string path);
    static bool fileRename(std::string from, std::string to);
    static std::string dataWithContentsOfFile(std::string path);

    // Folder and file layout.
    static std::string oldDocPath();
    static std::string docPath();
    static std::string cachePath();
    static std::string folderOfBlockConfig();
    static std::string folderOfFactoryDefaultAmpsInBundle();
    static std::string folderOfFactoryDefaultLocalPresetsInBundle();
    static std::string defaultProjectInBundle();
    static std::string defaultProjectInDoc();
    static std::string defaultProjectPath(std::string name);
    static std::string folderOfMivoAmps();
    static std::string folderOfMivoAmp(std::string ampId);
    static std::string dataXmlPathOfMivoAmp(std::string ampId);
    static std::string templateXmlPathOfMivoAmp(std::string ampId);
    static std::string metaJsonPathOfMivoAmp(std::string ampId);
    static std::string folderOfIRWavLibsInBundle();
    static std::string folderOfIRWavLibs();
    static std::string folderOfFactoryIRWavLibs();
    static std::string folderOfMivoLocalPresets();
    static std::string folderOfMivoLocalPreset(std::string blockId);
    static std::string jsonPathOfMivoLocalPreset(std::string blockId, std::string name);
    static std::string folderOfMivoWavFile();
    static std::string folderOfRemotePresetWarehouse(const std::string& model);
    static std::string tempPackAmpPath();
    static std::string tempImportingPath();

    // Readers of an amp's meta document.
    static Json::Value metaDictionaryOfAmpPack(std::string packFolder);
    static Json::Value metaDictionaryOfAmp(std::string ampId);
    static std::string idOfMivoAmpInPack(std::string packFolder);
    static std::string nameOfMivoAmpInPack(std::string packFolder);
    static std::string categoryOfMivoAmpInPack(std::string packFolder);
    static std::string versionOfMivoAmpInPack(std::string packFolder);
    static std::string nameOfMivoAmp(std::string ampId);
    static std::string categoryOfMivoAmp(std::string ampId);
    static std::string versionOfMivoAmp(std::string ampId);

    // Tests, set-up and lookups.
    static bool isMivoAmpWithId(std::string ampId, std::string fileName);
    static void renameOldDocPath();
    static void setupFactoryDefaultAmps(bool replaceExisting);
    static void setupFactoryIrFiles(bool replaceExisting);
    static std::string idOfFirstAmp();
    static std::string idOfFirstFactoryAmp();
    static std::string idOfFirstCustomPresetOrDefaultPreset();

    static constexpr const char* kCustomAmpTag = "com.velmora.mivoamp.user";
    static constexpr const char* kDownloadedAmpTag = "com.velmora.mivoamp.download";
};

// Copies each folder directly inside `source` into `destination` (created when
// missing); an existing target is kept unless replaceExisting is set.
void copySubfolders(juce::File& source, juce::File& destination, bool replaceExisting);
