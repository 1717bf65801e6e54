/*
 * Keeps the order of amps in each category, and the folder each amp lies in, in step with
 * cate.json. categoryAmpIds holds the ordered ids, categoryPaths a folder per category and
 * ampCategoryPaths a folder per amp id. init loads the file or builds the list from the factory
 * one; edits change the maps and then rewrite the whole file, unless the caller defers it. A
 * successful load and each save store the file's time, which validatePresetTimeStamp compares with
 * the disk. The lock is recursive because these methods call one another while holding it.
 */
#include "Library/PresetList.h"

#include "Files/DamagedFile.h"
#include "Helper/InterruptedWritesAtStart.h"
#include "Files/SafeNames.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "VlmModel/DocumentText.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>

namespace
{
const char* const kCustomCategory = "custom";

std::string textOf(const Json::Value& object, const char* key)
{
    // JsonCpp refuses a key lookup on a value such as a number or an array, so other types stop
    // here.
    if (!object.isObject())
        return {};
    const Json::Value& value = object[key];
    return value.isString() ? value.asString() : std::string();
}

const Json::Value& arrayOf(const Json::Value& object, const char* key)
{
    // Static because a reference is returned and must outlive the call.
    static const Json::Value empty(Json::arrayValue);
    if (!object.isObject() || !object[key].isArray())
        return empty;
    return object[key];
}
// Sub-folders in name order, so a rebuilt list does not depend on the disk.
juce::Array<juce::File> sortedFolders(const juce::File& parent)
{
    juce::Array<juce::File> folders = parent.findChildFiles(juce::File::findDirectories, false);
    folders.sort();
    return folders;
}
} // namespace

std::string PresetList::listFilePath()
{
    return ProductHelper::pathConcat(MivoAmp2HelperInstance().docGlobalPresets(), "cate.json");
}

bool PresetList::readFactoryList(Json::Value& list)
{
    const std::string path =
        ProductHelper::pathConcat(MivoAmp2HelperInstance().bundleFactoryDefaultAmps(), "cate.json");
    return parseDocumentFile(path, list) && list.isArray();
}

void PresetList::init()
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    // Saves a killed process left half done: their temporary files and folders go.
    if (!interruptedWritesCleared)
    {
        interruptedWritesCleared = true;
        const int cleared = vlm::clearInterruptedAmpLibraryWrites();
        if (cleared > 0)
            VLM_LOG(kVlmLogLog, "cleared %d entries of interrupted writes from the amp library", cleared);
    }
    // Tested before loading, which sets an unreadable file aside; afterwards a damaged list might
    // look like a missing one.
    const bool damagedFile = juce::File(juce::String(listFilePath())).existsAsFile();
    if (loadFromFileSystem())
        return;
    createNewList();
    // A damaged file may have listed amps the player made: keep them listed.
    if (damagedFile)
    {
        addUnlistedAmpFolders();
        saveToFileSystem();
    }
}

bool PresetList::loadFromFileSystem()
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    Json::Value list;
    if (!parseDocumentFile(listFilePath(), list) || !list.isArray())
    {
        VLM_LOG(kVlmLogLog, "Not able to read preset list!!");
        setAsideDamagedFile();
        return false;
    }
    // Replaces only the categories named in the file; others in memory stay, which is why
    // reloadFromFileSystem empties the map first.
    for (const Json::Value& element : list)
        readCategory(element, false);
    setPresetTimeStamp();
    return true;
}

void PresetList::setAsideDamagedFile()
{
    const std::string path = listFilePath();
    if (!juce::File(juce::String(path)).existsAsFile())
        return;
    const std::string copy = vlm::files::setAsideDamagedFile(path);
    if (!copy.empty())
        VLM_LOG(kVlmLogError, "unreadable cate.json kept as %s",
                juce::File(juce::String::fromUTF8(copy.c_str())).getFileName().toRawUTF8());
    else
        VLM_LOG(kVlmLogError, "unreadable cate.json could not be set aside");
}

// Rebuilds one category from its element. The array order is the amp order; display_order is not
// read. Folder paths go in with emplace, so a path already known for the category or amp stays.
// With onlyExistingFolders an amp without a folder on disk is left off the list, but its path is
// still recorded, so knowsAmp answers true for it.
void PresetList::readCategory(const Json::Value& element, bool onlyExistingFolders)
{
    const std::string category = textOf(element, "category");
    const std::string path = textOf(element, "category_path");
    std::vector<std::string>& ids = categoryAmpIds[category];
    ids.clear();
    categoryPaths.emplace(category, path);
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    for (const Json::Value& amp : arrayOf(element, "amps"))
    {
        const std::string id = textOf(amp, "id");
        ampCategoryPaths.emplace(id, path);
        if (onlyExistingFolders)
        {
            const std::string folder = helper.docGlobalPresetItem(path, id);
            if (folder.empty() || !juce::File(juce::String(folder)).isDirectory())
                continue;
        }
        ids.push_back(id);
    }
}

bool PresetList::createNewList()
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    Json::Value list;
    if (!readFactoryList(list))
    {
        VLM_LOG(kVlmLogLog, "Not able to init preset list!!");
        return false;
    }
    for (const Json::Value& element : list)
        readCategory(element, true);
    saveToFileSystem();
    return true;
}

// Lists pack folders with an upper-case uuid name that no category holds. If category "Rock" uses
// folder "rock", an unlisted pack in it goes to the end of "Rock". A pack in a folder no listed
// category uses goes to custom, while its own path still names the folder where it lies.
void PresetList::addUnlistedAmpFolders()
{
    std::set<std::string> listed;
    for (const auto& entry : categoryAmpIds)
        listed.insert(entry.second.begin(), entry.second.end());
    std::map<std::string, std::string> categoryOfFolder;
    // Only categories with a list count, and where two share a folder the first one met takes it.
    for (const auto& [category, path] : categoryPaths)
        if (categoryAmpIds.count(category) != 0)
            categoryOfFolder.emplace(path, category);

    const juce::File library(juce::String(MivoAmp2HelperInstance().docGlobalPresets()));
    for (const juce::File& folder : sortedFolders(library))
    {
        const std::string folderName = folder.getFileName().toStdString();
        const auto known = categoryOfFolder.find(folderName);
        const std::string category = known != categoryOfFolder.end() ? known->second : kCustomCategory;
        for (const juce::File& pack : sortedFolders(folder))
        {
            const std::string id = pack.getFileName().toStdString();
            // insert both tests and marks the id, so an id present in two folders is listed once,
            // from the first folder in name order.
            if (!vlm::files::isUpperCaseUuid(id) || !listed.insert(id).second)
                continue;
            categoryPaths.emplace(category, folderName);
            // The pack lies here, whatever the factory list said.
            ampCategoryPaths[id] = folderName;
            categoryAmpIds[category].push_back(id);
            VLM_LOG(kVlmLogError, "amp %s found in %s is listed again under %s", id.c_str(), folderName.c_str(),
                    category.c_str());
        }
    }
}

bool PresetList::saveToFileSystem()
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    Json::Value list(Json::arrayValue);
    for (const auto& [category, ids] : categoryAmpIds)
    {
        Json::Value element(Json::objectValue);
        element["category"] = category;
        auto path = categoryPaths.find(category);
        if (path == categoryPaths.end())
        {
            VLM_LOG(kVlmLogError, "category path not found");
            path = categoryPaths.emplace(category, std::string()).first;
        }
        Json::Value amps(Json::arrayValue);
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            // Orders are renumbered from the position on each save, so after B moves ahead of A
            // the file holds B with 0 and A with 1.
            Json::Value amp(Json::objectValue);
            amp["id"] = ids[i];
            amp["display_order"] = static_cast<Json::UInt>(i);
            amps.append(amp);
        }
        element["amps"] = amps;
        element["category_path"] = path->second;
        list.append(element);
    }
    ProductHelper::writeJsonToFile(list, listFilePath());
    // Taken after the write, so this object's own save does not look like an outside change.
    setPresetTimeStamp();
    return true;
}

bool PresetList::reloadFromFileSystem()
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    categoryAmpIds.clear();
    return loadFromFileSystem();
}

// Puts the factory amps first in each category that is held. With factory A, B, C and held C, X, A
// the result is A, B, C, X. The custom category and categories the factory list does not name are
// left alone, and a factory category not held here is not added. When the factory list cannot be
// read, nothing changes.
void PresetList::factoryReset()
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    Json::Value list;
    if (!readFactoryList(list))
    {
        VLM_LOG(kVlmLogLog, "Not able to parse preset list!!");
        return;
    }
    for (const Json::Value& element : list)
    {
        const std::string category = textOf(element, "category");
        const auto held = categoryAmpIds.find(category);
        if (category == kCustomCategory || held == categoryAmpIds.end())
            continue;
        // The factory amps in their order, then the player's own amps of
        // that category, which the reset keeps on disk too.
        std::vector<std::string> ids;
        for (const Json::Value& amp : arrayOf(element, "amps"))
            ids.push_back(textOf(amp, "id"));
        const std::size_t factoryCount = ids.size();
        // Compared with the factory part alone. The iterators are taken anew each time because
        // push_back can move the vector's storage.
        for (const std::string& id : held->second)
            if (std::find(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(factoryCount), id)
                == ids.begin() + static_cast<std::ptrdiff_t>(factoryCount))
                ids.push_back(id);
        held->second = std::move(ids);
    }
    saveToFileSystem();
}

// Merges the categories read from cate.idx into this list. An id already in the category is
// skipped, so running it again at once adds nothing. A category without a known folder gets its
// own name as the folder, and an amp whose folder is already recorded keeps it.
bool PresetList::migrateAmp1Presets()
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    const std::string path = ProductHelper::pathConcat(MivoAmp2HelperInstance().docPath_Amp1(), "cate.idx");
    Json::Value list;
    if (!parseDocumentFile(path, list) || !list.isArray())
    {
        VLM_LOG(kVlmLogError, "can't parse %s", path.c_str());
        return false;
    }
    for (const Json::Value& element : list)
    {
        const std::string category = textOf(element, "category");
        std::vector<std::string>& ids = categoryAmpIds[category];
        for (const Json::Value& amp : arrayOf(element, "amps"))
        {
            const std::string id = textOf(amp, "id");
            if (std::find(ids.begin(), ids.end(), id) != ids.end())
                continue;
            ids.push_back(id);
            std::string categoryPath = getC2CPath(category);
            if (categoryPath.empty())
            {
                insertC2CPath(category, category);
                categoryPath = category;
            }
            insertCategoryPath(id, categoryPath);
        }
    }
    saveToFileSystem();
    return true;
}

// With three amps held, position 1 puts the new one second; -1, or 3 and above, puts it last.
void PresetList::insertAt(std::vector<std::string>& list, const std::string& ampId, int position)
{
    if (position < 0 || position >= static_cast<int>(list.size()))
        list.push_back(ampId);
    else
        list.insert(list.begin() + position, ampId);
}

// Answers whether the category had a list to place the amp in. With writeNow false the change
// stays in memory until the next save, so a caller can add several amps with one write.
bool PresetList::insertToCategory(const std::string& category, const std::string& ampId, int position, bool writeNow)
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    insertCategoryPath(ampId, getC2CPath(category));
    const auto held = categoryAmpIds.find(category);
    if (held != categoryAmpIds.end())
        insertAt(held->second, ampId, position);
    if (writeNow)
        saveToFileSystem();
    return held != categoryAmpIds.end();
}

// The position counts after the amp has been taken out. In A, B, C, moving A to 1 leaves B, C and
// then gives B, A, C; moving it to 2 gives B, C, A. An amp without a recorded folder is refused.
bool PresetList::movePreset(const std::string& ampId, const std::string& category, int position)
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    const auto path = ampCategoryPaths.find(ampId);
    if (path == ampCategoryPaths.end())
    {
        VLM_LOG(kVlmLogError, "move fail");
        return false;
    }
    // Assigned directly, as insertCategoryPath would keep the old folder.
    path->second = getC2CPath(category);
    for (auto& entry : categoryAmpIds)
    {
        auto found = std::find(entry.second.begin(), entry.second.end(), ampId);
        if (found != entry.second.end())
        {
            entry.second.erase(found);
            break;
        }
    }
    const auto held = categoryAmpIds.find(category);
    if (held != categoryAmpIds.end())
        insertAt(held->second, ampId, position);
    saveToFileSystem();
    return true;
}

// Takes the id out of each category that lists it and saves after each removal. The answer is also
// true when only its folder was recorded; the file is not rewritten then.
bool PresetList::deleteAmpFromList(const std::string& ampId)
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    bool found = ampCategoryPaths.erase(ampId) != 0;
    for (auto& entry : categoryAmpIds)
    {
        auto at = std::find(entry.second.begin(), entry.second.end(), ampId);
        if (at == entry.second.end())
            continue;
        entry.second.erase(at);
        found = true;
        saveToFileSystem();
    }
    return found;
}

bool PresetList::setAmpName(const std::string&, const std::string&)
{
    // Names live in each amp's meta.json; the file is rewritten as it is.
    return saveToFileSystem();
}

// The amp ends up at index `to`: in A, B, C, D, moving 0 to 2 gives B, C, A, D. False means
// nothing was moved or written, also when both positions are equal.
bool PresetList::changeOrder(const std::string& category, int from, int to)
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    if (from == to)
        return false;
    const auto held = categoryAmpIds.find(category);
    if (held == categoryAmpIds.end())
        return false;
    std::vector<std::string>& ids = held->second;
    const int length = static_cast<int>(ids.size());
    if (from < 0 || from >= length || to < 0 || to >= length)
        return false;
    const std::string moved = ids[static_cast<std::size_t>(from)];
    ids.erase(ids.begin() + from);
    ids.insert(ids.begin() + to, moved);
    saveToFileSystem();
    return true;
}

std::string PresetList::getCategoryPath(const std::string& ampId) const
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    const auto found = ampCategoryPaths.find(ampId);
    if (found == ampCategoryPaths.end())
    {
        VLM_LOG(kVlmLogError, "id not found. id = %s", ampId.c_str());
        return {};
    }
    return found->second;
}

std::string PresetList::getC2CPath(const std::string& category) const
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    const auto found = categoryPaths.find(category);
    if (found == categoryPaths.end())
    {
        VLM_LOG(kVlmLogError, "category not found %s", category.c_str());
        return {};
    }
    return found->second;
}

// Adds only: emplace leaves a folder already recorded for the amp, and an empty id is ignored.
void PresetList::insertCategoryPath(const std::string& ampId, const std::string& path)
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    if (!ampId.empty())
        ampCategoryPaths.emplace(ampId, path);
}

void PresetList::insertC2CPath(const std::string& category, const std::string& path)
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    if (!category.empty())
        categoryPaths.emplace(category, path);
}

Json::Value PresetList::getAmpsList() const
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    Json::Value ids(Json::arrayValue);
    for (const auto& entry : categoryAmpIds)
        for (const std::string& id : entry.second)
            ids.append(id);
    return ids;
}

// Falls back on custom for an unlisted amp, so a caller that must tell the two cases apart needs
// listingCategory.
std::string PresetList::getAmpCategory(const std::string& ampId) const
{
    const std::string category = listingCategory(ampId);
    return category.empty() ? std::string(kCustomCategory) : category;
}

std::string PresetList::listingCategory(const std::string& ampId) const
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    for (const auto& [category, ids] : categoryAmpIds)
        if (std::find(ids.begin(), ids.end(), ampId) != ids.end())
            return category;
    return {};
}

// Either sign is enough, since one can exist alone: reloadFromFileSystem can drop an amp from the
// lists while its folder stays recorded.
bool PresetList::knowsAmp(const std::string& ampId) const
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    return ampCategoryPaths.count(ampId) != 0 || !listingCategory(ampId).empty();
}

std::string PresetList::getAmpIdWithPos(const std::string& category, int position) const
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    const auto held = categoryAmpIds.find(category);
    if (held == categoryAmpIds.end() || position < 0 || position >= static_cast<int>(held->second.size()))
        return {};
    return held->second[static_cast<std::size_t>(position)];
}

std::vector<std::string> PresetList::ampsOfCategory(const std::string& category) const
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    const auto held = categoryAmpIds.find(category);
    return held != categoryAmpIds.end() ? held->second : std::vector<std::string>();
}

void PresetList::setPresetTimeStamp()
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    presetTimeStamp = getCurrentPresetTimeStamp();
}

juce::Time PresetList::getCurrentPresetTimeStamp() const
{
    // To the millisecond: juce's own file times keep whole seconds here.
    std::error_code error;
    const auto written = std::filesystem::last_write_time(std::filesystem::path(listFilePath()), error);
    // A file whose time cannot be read gives time zero, so two checks without a file agree.
    if (error)
        return juce::Time();
    // The file clock need not count from 1970, which juce::Time does, so the time is converted
    // first.
    const auto since1970 = std::chrono::file_clock::to_sys(written).time_since_epoch();
    return juce::Time(std::chrono::duration_cast<std::chrono::milliseconds>(since1970).count());
}

// Tests for equality, not order: a file put back with an older time also counts as changed.
bool PresetList::validatePresetTimeStamp() const
{
    std::lock_guard<std::recursive_mutex> scope(lock);
    return presetTimeStamp.toMilliseconds() == getCurrentPresetTimeStamp().toMilliseconds();
}
