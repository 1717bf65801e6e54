#pragma once

#include "Library/IrFileCategoryList.h"
#include "Library/IrFileList.h"

#include <json/json.h>
#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The user's impulse-response library: categories in "IrCategory.json", one
// folder of waves with its "IRList.json" per category, under the library
// folder, and which response is the current one.
//
// Threads: every operation takes the library lock, so the page's commands on
// the message thread and the import and re-scan threads never change a list
// or the map at the same time. Work of several steps holds lock() across them.
class IrFileLibMgr
{
public:
    struct PropertyNames
    {
        static constexpr const char* IR_DISPLAY_ORDER = "display_order";
        static constexpr const char* IR_CATEGORY_NAME = "category_name";
        static constexpr const char* IR_CATEGORY_FOLDER = "category_folder";
        static constexpr const char* IR_LIST_ROOT_NAME = "IRFile";
        static constexpr const char* IR_FILE_NAME = "ir_name";
        static constexpr const char* IR_FILE_UUID = "ir_uuid";
        static constexpr const char* IR_IS_IMPORTED_AFTER_APP_LAUNCH = "is_imported_after_app_launch";
        static constexpr const char* FACTORY_IR_FOLDER_NAME = "factory";
        static constexpr const char* CUSTOM_IR_FOLDER_NAME = "custom";
        static constexpr const char* FACTORY_IR_CATEGORY_NAME = "Factory";
        static constexpr const char* CUSTOM_IR_CATEGORY_NAME = "Custom";
        static constexpr const char* IR_WAV_FILE_EXT = ".wav";
        static constexpr const char* IR_LIBRARY_VERSION_FILE_NAME = "version.id";
        static constexpr const char* IR_LIBRARY_CATEGORY_LIST_FILE_NAME = "IrCategory.json";
        static constexpr const char* IR_LIBRARY_IR_LIST_FILE_NAME = "IRList.json";
        static constexpr const char* IR_LIBRARY_FOLDER_NAME = "ImpulseResponseLib";
        static constexpr const char* PREVIOUS_IMPORT_IR_FOLDER_PATH = "previous_import_ir_folder_path";
    };

    IrFileLibMgr() = default;
    IrFileLibMgr(const IrFileLibMgr&) = delete;
    IrFileLibMgr& operator=(const IrFileLibMgr&) = delete;

    // Re-reads every list and takes the first factory response as current.
    bool loadInitDataFromFileSystem();

    // 1 when a file has that uuid (it becomes current), -1 otherwise.
    int setCurrentIrFileIndexInfo(const std::string& uuid);
    // The last category holding a file of that name decides.
    bool setCurrentIrFileIndexInfoByFileName(const std::string& name);
    // {"ir_name", "ir_uuid", "category_idx"}; category_idx -1 before any choice.
    Json::Value getCurrentIrFileIndexInfo() const;

    // A copy of the category's entries, each flagged
    // "is_imported_after_app_launch"; null when the category has no list.
    Json::Value getIrFileList(int index) const;
    std::string getIrFileFullPath(int index, int fileIndex) const;
    std::string getIrFileFullPathByUuid(const std::string& uuid) const;
    // The category's folder name; empty out of range or when the folder
    // would not lie inside the library folder.
    std::string getIrCategoryFolderName(int index) const;
    // The category's folder; empty where getIrCategoryFolderName is.
    std::string getIrCategoryFolderPath(int index) const;
    Json::Value getIrCategoryList() const;
    int getIrCategoryCount() const;

    // The name is also the folder's name, so it must be a plain folder name.
    bool addIrCategory(const std::string& name);
    bool updateListToFileSystem(int index);
    void validateCategoryFolder();
    void removeFileFromList(int index, const std::string& name);
    // The count added, -2 for a category without a list.
    int AddMultipleFile(int index, const juce::Array<juce::File>& files);

    std::string getPreviousImportIRFolderPathFromConfig() const;
    void setPreviousImportIRFolderPathToConfig(const std::string& path) const;

    // The category's file names, in list order (empty without a list).
    std::vector<std::string> getIrFileNames(int index) const;

    // Held by work of several steps (a re-scan) across them.
    std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock<std::recursive_mutex>(libraryLock); }

    // A name usable as one folder or file name inside the library: not empty,
    // not "." or "..", no path separator or control character.
    static bool isPlainName(const std::string& name);

private:
    IrFileList* listOf(int index) const;
    // Calls `visit(categoryIndex, list)` for each category with a name and a list.
    template <class Visit>
    void forEachListedCategory(Visit visit) const;

    mutable std::recursive_mutex libraryLock;
    std::string currentIrName;
    std::string currentIrUuid;
    int currentCategoryIndex = -1;
    IrFileCategoryList categoryList;
    std::map<std::string, std::unique_ptr<IrFileList>> fileLists;
    std::vector<std::string> importedUuids;
};
