#pragma once

#include <json/json.h>
#include <juce_core/juce_core.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

// The catalogue of the user's amp library, kept in "cate.json" in the amp
// library folder: which amps each category lists, in display order, and in
// which category folder each amp's pack folder lies. Every change writes the
// whole file at once. Every operation takes the list's lock, so the page's
// commands and the device workers may share it.
class PresetList
{
public:
    // A list with a lock of its own.
    PresetList() : lock(ownLock) {}
    // A list that takes the given lock, so that the amp library service and
    // its list share one library lock.
    explicit PresetList(std::recursive_mutex& libraryLock) : lock(libraryLock) {}
    PresetList(const PresetList&) = delete;
    PresetList& operator=(const PresetList&) = delete;

    // Reads "cate.json"; when that fails builds the list from the bundle.
    // The first call also clears what killed saves left in the amp library
    // (later ones run while other threads may be saving).
    void init();
    bool loadFromFileSystem();
    bool createNewList();
    bool saveToFileSystem();
    bool reloadFromFileSystem();
    void factoryReset();
    bool migrateAmp1Presets();

    // `writeNow` false leaves the file to the caller's next saveToFileSystem
    // (a pack import writes it once per step, not once per amp).
    bool insertToCategory(const std::string& category, const std::string& ampId, int position, bool writeNow = true);
    bool movePreset(const std::string& ampId, const std::string& category, int position);
    bool deleteAmpFromList(const std::string& ampId);
    bool setAmpName(const std::string& ampId, const std::string& name);
    bool changeOrder(const std::string& category, int from, int to);

    std::string getCategoryPath(const std::string& ampId) const;
    std::string getC2CPath(const std::string& category) const;
    void insertCategoryPath(const std::string& ampId, const std::string& path);
    void insertC2CPath(const std::string& category, const std::string& path);

    Json::Value getAmpsList() const;
    std::string getAmpCategory(const std::string& ampId) const;
    // The first category (in name order) whose list holds the amp; empty
    // when none does.
    std::string listingCategory(const std::string& ampId) const;
    // Whether a category lists the id or a folder was recorded for it.
    bool knowsAmp(const std::string& ampId) const;
    std::string getAmpIdWithPos(const std::string& category, int position) const;

    void setPresetTimeStamp();
    juce::Time getCurrentPresetTimeStamp() const;
    bool validatePresetTimeStamp() const;

    // The amps of a category in display order; empty for an unknown one.
    std::vector<std::string> ampsOfCategory(const std::string& category) const;

private:
    static std::string listFilePath();
    static bool readFactoryList(Json::Value& list);
    // Keeps an unreadable "cate.json" beside it as a dated ".bad" copy.
    static void setAsideDamagedFile();
    // Lists every amp pack folder on disk that no category lists.
    void addUnlistedAmpFolders();
    void readCategory(const Json::Value& element, bool onlyExistingFolders);
    static void insertAt(std::vector<std::string>& list, const std::string& ampId, int position);
    bool writeLocked();

    std::recursive_mutex ownLock;
    std::recursive_mutex& lock;
    std::map<std::string, std::vector<std::string>> categoryAmpIds;
    std::map<std::string, std::string> ampCategoryPaths;
    std::map<std::string, std::string> categoryPaths;
    juce::Time presetTimeStamp;
    bool interruptedWritesCleared = false;
};
