/*
 * Keeps the IR library in memory: the list of categories, one file list for each category with a
 * usable folder, the current selection, and the uuids imported in this run. Callers address a
 * category by its index; listOf turns that into the category's name, which is the key of
 * fileLists. loadInitDataFromFileSystem fills both and must run before files can be found. Methods
 * that touch this state hold libraryLock, and folder names from the list are checked to lie inside
 * the library before a path is built from them.
 */
#include "Library/IrFileLibMgr.h"

#include "Helper/MivoAmp2Helper.h"
#include "Helper/UserSettingFile.h"
#include "Log/VlmLog.h"

#include <algorithm>

namespace
{
using Names = IrFileLibMgr::PropertyNames;
using Guard = std::lock_guard<std::recursive_mutex>;

juce::File libraryFolder()
{
    return juce::File(juce::String::fromUTF8(MivoAmp2HelperInstance().docIRWavLibs().c_str()));
}

// The folder a category entry names, when it lies inside the library folder;
// a name from a hand-edited list must not lead anywhere else.
juce::File categoryFolderOf(const std::string& folderName)
{
    if (folderName.empty())
        return {};
    const juce::File root = libraryFolder();
    // getChildFile follows ".." and takes an absolute path as it is, so the result can lie
    // anywhere. The library folder is not a child of itself, so "." is refused too. An empty
    // juce::File stands for no folder, and callers compare against it.
    const juce::File folder = root.getChildFile(juce::String::fromUTF8(folderName.c_str()));
    return folder.isAChildOf(root) ? folder : juce::File();
}
} // namespace

// A plain name is a single path component: no separator of either kind, no control character, and
// not "." or "..". "a/b.wav" is refused, "a..b.wav" is accepted.
bool IrFileLibMgr::isPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would count as below
        // 0x20; the cast keeps such names allowed.
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f;
    });
}

// Null when the category has no name or no loaded list, for instance because its folder was
// skipped while loading. The caller must hold libraryLock for as long as it uses the pointer.
IrFileList* IrFileLibMgr::listOf(int index) const
{
    const std::string name = categoryList.getCategoryName(index);
    if (name.empty())
        return nullptr;
    const auto found = fileLists.find(name);
    return found == fileLists.end() ? nullptr : found->second.get();
}

// Visits categories in list order and passes over those without a file list. The number handed to
// the visitor is the index in the category list, so it can be stored or passed to the other
// methods. The visitor cannot end the walk.
template <class Visit>
void IrFileLibMgr::forEachListedCategory(Visit visit) const
{
    for (int category = 0; category < categoryList.Size(); ++category)
        if (IrFileList* list = listOf(category))
            visit(category, *list);
}

// Rebuilds the file lists from disk. A category whose folder is empty or outside the library stays
// in the category list without a file list, so the indexes of the others do not shift. The
// selection then moves to the factory file with display order 0; if there is none, it stays as it
// was.
bool IrFileLibMgr::loadInitDataFromFileSystem()
{
    const Guard scope(libraryLock);
    fileLists.clear();
    categoryList.loadFromFileSystem();
    for (int i = 0; i < categoryList.Size(); ++i)
    {
        const std::string folder = categoryList.getFolderName(i);
        if (folder.empty())
            continue;
        if (categoryFolderOf(folder) == juce::File())
        {
            VLM_LOG(kVlmLogError, "category folder outside the library skipped: %s", folder.c_str());
            continue;
        }
        auto list = std::make_unique<IrFileList>(folder);
        list->loadFromFileSystem();
        fileLists[categoryList.getCategoryName(i)] = std::move(list);
    }
    const auto factory = fileLists.find(Names::FACTORY_IR_CATEGORY_NAME);
    if (factory != fileLists.end())
    {
        const IrFileList& list = *factory->second;
        for (int i = 0; i < list.Size(); ++i)
        {
            const Json::Value& order = (*list.At(i))[Names::IR_DISPLAY_ORDER];
            // The type is tested first because asDouble throws on text.
            if (order.isNumeric() && order.asDouble() == 0.0)
            {
                currentCategoryIndex = 0;
                currentIrUuid = list.getIrFileUuid(i);
                currentIrName = list.getIrFileName(i);
                break;
            }
        }
    }
    return true;
}

// Selects the file with this uuid and returns 1; returns -1 and leaves the selection alone when
// there is no such file.
int IrFileLibMgr::setCurrentIrFileIndexInfo(const std::string& uuid)
{
    const Guard scope(libraryLock);
    if (categoryList.Size() == 0)
        return -1;
    int found = -1;
    forEachListedCategory([&](int category, const IrFileList& list) {
        // The walk over the categories goes on after a hit, so the test of found keeps later ones
        // from being searched and the first match stands.
        for (int i = 0; i < list.Size() && found < 0; ++i)
            if (list.getIrFileUuid(i) == uuid)
            {
                currentCategoryIndex = category;
                currentIrUuid = uuid;
                currentIrName = list.getIrFileName(i);
                found = 1;
            }
    });
    return found;
}

// Gives false and keeps the current selection when no listed file has this name.
bool IrFileLibMgr::setCurrentIrFileIndexInfoByFileName(const std::string& name)
{
    const Guard scope(libraryLock);
    bool matched = false;
    forEachListedCategory([&](int category, const IrFileList& list) {
        for (int i = 0; i < list.Size(); ++i)
            if (list.getIrFileName(i) == name)
            {
                currentCategoryIndex = category;
                currentIrUuid = list.getIrFileUuid(i);
                currentIrName = name;
                matched = true;
                break;
            }
    });
    return matched;
}

// The name, the uuid and the category index are read under one lock, so they belong to the same
// selection.
Json::Value IrFileLibMgr::getCurrentIrFileIndexInfo() const
{
    const Guard scope(libraryLock);
    Json::Value info(Json::objectValue);
    info[Names::IR_FILE_NAME] = currentIrName;
    info[Names::IR_FILE_UUID] = currentIrUuid;
    info["category_idx"] = currentCategoryIndex;
    return info;
}

Json::Value IrFileLibMgr::getIrFileList(int index) const
{
    const Guard scope(libraryLock);
    // A category without a list gives null.
    const IrFileList* list = listOf(index);
    if (list == nullptr)
        return Json::Value();
    // A copy, so the import flag added below goes to the caller and not into the stored list.
    Json::Value files = list->serializedToJson()[Names::IR_LIST_ROOT_NAME];
    for (Json::Value& file : files)
    {
        const Json::Value& uuid = file[Names::IR_FILE_UUID];
        file[Names::IR_IS_IMPORTED_AFTER_APP_LAUNCH] =
            uuid.isString() && std::find(importedUuids.begin(), importedUuids.end(), uuid.asString()) != importedUuids.end();
    }
    return files;
}

// Builds a path from the list alone, without looking whether the file exists. Gives "" for an
// unknown category, an index out of range, a folder outside the library or a file name that is not
// plain; "../x.wav" would otherwise lead out of the category's folder.
std::string IrFileLibMgr::getIrFileFullPath(int index, int fileIndex) const
{
    const Guard scope(libraryLock);
    const IrFileList* list = listOf(index);
    const juce::File folder = categoryFolderOf(categoryList.getFolderName(index));
    if (list == nullptr || folder == juce::File() || fileIndex < 0 || fileIndex >= list->Size())
        return {};
    const std::string name = list->getIrFileName(fileIndex);
    if (!isPlainName(name))
        return {};
    return folder.getChildFile(juce::String::fromUTF8(name.c_str())).getFullPathName().toStdString();
}

std::string IrFileLibMgr::getIrFileFullPathByUuid(const std::string& uuid) const
{
    const Guard scope(libraryLock);
    std::string path;
    if (uuid.empty())
        return path;
    forEachListedCategory([&](int category, const IrFileList& list) {
        for (int i = 0; i < list.Size(); ++i)
            if (list.getIrFileUuid(i) == uuid)
            {
                // Takes libraryLock a second time on this thread, which works only because the
                // mutex is recursive.
                path = getIrFileFullPath(category, i);
                break;
            }
    });
    return path;
}

std::string IrFileLibMgr::getIrCategoryFolderName(int index) const
{
    const Guard scope(libraryLock);
    const std::string folder = categoryList.getFolderName(index);
    // The name is returned as it stands in the list, but only when it leads to a folder inside the
    // library.
    return categoryFolderOf(folder) == juce::File() ? std::string() : folder;
}

std::string IrFileLibMgr::getIrCategoryFolderPath(int index) const
{
    const Guard scope(libraryLock);
    const juce::File folder = categoryFolderOf(categoryList.getFolderName(index));
    return folder == juce::File() ? std::string() : folder.getFullPathName().toStdString();
}

Json::Value IrFileLibMgr::getIrCategoryList() const
{
    const Guard scope(libraryLock);
    Json::Value names(Json::arrayValue);
    // Categories without a file list are included, so a position here is the index the other
    // methods take.
    for (int i = 0; i < categoryList.Size(); ++i)
        names.append(categoryList.getCategoryName(i));
    return names;
}

int IrFileLibMgr::getIrCategoryCount() const
{
    const Guard scope(libraryLock);
    return categoryList.Size();
}

std::vector<std::string> IrFileLibMgr::getIrFileNames(int index) const
{
    const Guard scope(libraryLock);
    std::vector<std::string> names;
    if (const IrFileList* list = listOf(index))
        for (int i = 0; i < list->Size(); ++i)
            names.push_back(list->getIrFileName(i));
    return names;
}

bool IrFileLibMgr::addIrCategory(const std::string& name)
{
    const Guard scope(libraryLock);
    if (name.empty())
    {
        VLM_LOG(kVlmLogError, "categoryName is empty !!!");
        return false;
    }
    // Both tests count: the first refuses nested names such as "a/b", which the second alone would
    // accept as lying inside the library.
    if (!isPlainName(name) || categoryFolderOf(name) == juce::File())
    {
        VLM_LOG(kVlmLogError, "categoryName is not a folder name: %s", name.c_str());
        return false;
    }
    auto* entry = new Json::Value(Json::objectValue);
    (*entry)[Names::IR_CATEGORY_FOLDER] = name;
    (*entry)[Names::IR_CATEGORY_NAME] = name;
    (*entry)[Names::IR_DISPLAY_ORDER] = categoryList.Size();
    const int placed = categoryList.add(entry);
    categoryList.updateListToFileSystem();
    auto list = std::make_unique<IrFileList>(name);
    // Moving the unique_ptr into the map does not move the list itself, so this reference stays
    // valid for the write at the end.
    IrFileList& created = *list;
    fileLists[name] = std::move(list);
    if (placed < 0)
        return false;
    return created.updateListToFileSystem();
}

bool IrFileLibMgr::updateListToFileSystem(int index)
{
    const Guard scope(libraryLock);
    IrFileList* list = listOf(index);
    if (list == nullptr)
    {
        VLM_LOG(kVlmLogError, "pIrFileList is null.");
        return false;
    }
    return list->updateListToFileSystem();
}

// Restores the category list file if it is missing, then drops the categories whose folder does
// not exist on disk or lies outside the library, along with their file lists. The list is written
// again only if something was dropped.
void IrFileLibMgr::validateCategoryFolder()
{
    const Guard scope(libraryLock);
    categoryList.validateListFile();
    bool removed = false;
    // Goes from the end, so that a removal does not shift the entries still to be checked.
    for (int i = categoryList.Size() - 1; i >= 0; --i)
    {
        if (categoryFolderOf(categoryList.getFolderName(i)).isDirectory())
            continue;
        // Read before the removal, after which the index stands for another entry or none.
        const std::string name = categoryList.getCategoryName(i);
        categoryList.removeIndex(i);
        fileLists.erase(name);
        removed = true;
    }
    if (removed)
        categoryList.updateListToFileSystem();
}

void IrFileLibMgr::removeFileFromList(int index, const std::string& name)
{
    const Guard scope(libraryLock);
    IrFileList* list = listOf(index);
    if (list == nullptr)
    {
        VLM_LOG(kVlmLogError, "IrFileLibMgr::removeFileFromList, no list for category: %s",
                categoryList.getCategoryName(index).c_str());
        return;
    }
    // Removes each entry with this name, not just the first; going backwards keeps the remaining
    // indexes right.
    for (int i = list->Size() - 1; i >= 0; --i)
    {
        const std::string fileName = list->getIrFileName(i);
        VLM_LOG(kVlmLogLog, "ir_name: %s", fileName.c_str());
        if (fileName != name)
            continue;
        // The uuid has to be fetched while the entry is still there. It leaves importedUuids as
        // well, so that set names only files still listed.
        const std::string uuid = list->getIrFileUuid(i);
        importedUuids.erase(std::remove(importedUuids.begin(), importedUuids.end(), uuid), importedUuids.end());
        list->removeIndex(i);
    }
}

// Adds the names of the files to a category and returns how many were added: -2 when the category
// has no list, 0 when each name was already there. With three files of which one is listed
// already, two names go on to the list.
int IrFileLibMgr::AddMultipleFile(int index, const juce::Array<juce::File>& files)
{
    const Guard scope(libraryLock);
    IrFileList* list = listOf(index);
    if (list == nullptr)
    {
        VLM_LOG(kVlmLogLog, "IrFileLibMgr::AddMultipleFile failed, categoryName: %s does not exist",
                categoryList.getCategoryName(index).c_str());
        return -2;
    }
    std::vector<std::string> names;
    for (const juce::File& file : files)
    {
        const std::string name = file.getFileName().toStdString();
        if (!list->getIrFileUuidByName(name).empty())
        {
            VLM_LOG(kVlmLogError, "IrFileLibMgr::AddMultipleFile(), ir file name: [%s] already exists, skip to insert",
                    name.c_str());
            continue;
        }
        names.push_back(name);
    }
    if (names.empty())
        return 0;
    const std::vector<std::string> uuids = list->AddMultipleItem(names);
    // Remembered so that getIrFileList can flag these files as imported since the launch.
    importedUuids.insert(importedUuids.end(), uuids.begin(), uuids.end());
    return static_cast<int>(uuids.size());
}

std::string IrFileLibMgr::getPreviousImportIRFolderPathFromConfig() const
{
    return vlm::usersetting::previousImportIrFolderPath();
}

void IrFileLibMgr::setPreviousImportIRFolderPathToConfig(const std::string& path) const
{
    vlm::usersetting::setPreviousImportIrFolderPath(path);
}
