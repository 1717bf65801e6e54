/*
 * Joins paths and reads, writes, copies, renames and deletes files and folders, mostly by handing
 * the work to vlm::files, std::filesystem and JUCE. A path about to be changed is first tested
 * with refusedAsUnchangeable or isChangeablePath, so a refused path is left untouched. The two
 * folder copies, copySubfolders and restoreItemsOfSubfolders, are built from the smaller
 * operations here and differ in what they replace: a whole sub-folder, or single items inside it.
 * No state is kept between calls; the file system is asked afresh.
 */
#include "Helper/ProductHelper.h"

#include "Files/AtomicFile.h"
#include "Files/Identifiers.h"
#include "Files/PathGuard.h"
#include "Files/PathJoin.h"
#include "Files/StagedFolder.h"
#include "Files/WholeFile.h"
#include "Log/VlmLog.h"
#include "Webview/NativeHelpers.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// A write, creation or delete at a path no product file can have is refused
// and logged; the callers see an ordinary failure.
bool refusedAsUnchangeable(const std::string& path, const char* operation)
{
    // True tells the caller to stop, so the test stands first in each condition and short-circuits
    // the disk work behind it.
    if (vlm::files::isChangeablePath(path))
        return false;
    VLM_LOG(kVlmLogError, "%s refused: unsafe path \"%s\"", operation, path.c_str());
    return true;
}

juce::File fileAt(const std::string& path)
{
    // The text must be decoded as UTF-8 explicitly: JUCE's plain char constructor expects ASCII,
    // and folder names may hold other letters.
    return juce::File(juce::String::fromUTF8(path.c_str()));
}
} // namespace

void ProductHelper::appendBackslashToPath(std::string& path)
{
    vlm::files::appendSeparator(path);
}

std::string ProductHelper::pathConcat(std::string first, std::string second)
{
    return vlm::files::pathConcat(std::move(first), second);
}

std::string ProductHelper::pathConcat(std::string base, std::vector<std::string> parts)
{
    return vlm::files::pathConcat(std::move(base), parts);
}

std::string ProductHelper::pathConcatV2(std::string base, std::initializer_list<std::string> parts)
{
    return vlm::files::pathConcatV2(std::move(base), parts);
}

std::string ProductHelper::userDesktopPath()
{
    return juce::File::getSpecialLocation(juce::File::userDesktopDirectory).getFullPathName().toStdString();
}

std::string ProductHelper::bundlePath()
{
    return getBundlePath();
}

std::string ProductHelper::systemTempPath()
{
    return getSystemTemp();
}

std::string ProductHelper::bundleFactoryDefaultLocalPresets()
{
    return pathConcatV2(bundlePath(), {"HTML", "FactoryDefaultLocalPresets"});
}

std::string ProductHelper::iso8601Time()
{
    return vlm::files::iso8601TimeNow();
}

std::string ProductHelper::getUUID()
{
    return vlm::files::newUpperCaseUuid();
}

bool ProductHelper::fileExistsAtPath(std::string path)
{
    return vlm::files::existsAtPath(path);
}

bool ProductHelper::createDirectoryAtPath(std::string path)
{
    // Tested before create_directories, which would otherwise also make every missing parent.
    if (refusedAsUnchangeable(path, "create folder"))
        return false;
    std::error_code error;
    fs::create_directories(path, error);
    // The result is judged by what is on disk, not by what create_directories returned: that call
    // answers false for a folder that was already there, which counts as success here.
    if (fs::is_directory(path))
        return true;
    VLM_LOG(kVlmLogError, "create %s fail. err msg = %s", path.c_str(), error.message().c_str());
    return false;
}

bool ProductHelper::createFileAtPath(std::string path)
{
    if (refusedAsUnchangeable(path, "create file"))
        return false;
    std::error_code error;
    // fopen makes no folders, so missing parents come first. An error here is not tested on its
    // own; the open below then fails and is logged.
    fs::create_directories(fs::path(path).parent_path(), error);
    // Append mode creates a missing file and leaves an existing one as it is.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file != nullptr && std::fclose(file) == 0)
        return true;
    VLM_LOG(kVlmLogError, "create %s fail. err msg = %s", path.c_str(), std::strerror(errno));
    return false;
}

bool ProductHelper::copyItemAtPath(std::string from, std::string to)
{
    const fs::path source(from);
    std::error_code error;
    // A folder, a device or a missing source ends here. The error_code overload keeps a failed
    // lookup from throwing.
    if (from.empty() || !fs::is_regular_file(source, error))
    {
        VLM_LOG(kVlmLogError, "copy fail. %s not exist", from.c_str());
        return false;
    }
    std::string bytes;
    std::string reason;
    // The order matters: the target is tested first, then the source is read completely, and only
    // then is the target written. A source that cannot be read therefore leaves an existing target
    // as it was. The whole file is in memory meanwhile.
    if (refusedAsUnchangeable(to, "copy") || !vlm::files::readWholeFile(from, bytes)
        || !vlm::files::writeFileAtomically(to, bytes, &reason))
    {
        VLM_LOG(kVlmLogError, "copy fail. %s", to.c_str());
        return false;
    }
    return true;
}

bool ProductHelper::removeItemAtPath(std::string path)
{
    if (refusedAsUnchangeable(path, "delete"))
        return false;
    // remove_all deletes a symbolic link itself, never what it points at.
    std::error_code error;
    fs::remove_all(path, error);
    // Success means that nothing is left at the path, so deleting something that never existed
    // answers true. symlink_status looks at the link itself; a plain exists would follow a
    // dangling link and report it as gone.
    return !fs::exists(fs::symlink_status(path, error));
}

bool ProductHelper::fileRename(std::string oldName, std::string newName)
{
    // Both ends are tested because a rename changes both: the old name disappears and the new one
    // is created or replaced.
    if (!refusedAsUnchangeable(oldName, "rename") && !refusedAsUnchangeable(newName, "rename"))
    {
        if (std::rename(oldName.c_str(), newName.c_str()) == 0)
            return true;
        // Across file systems rename cannot work; JUCE copies and deletes then.
        if (errno == EXDEV && fileAt(oldName).moveFileTo(fileAt(newName)))
            return true;
    }
    VLM_LOG(kVlmLogError, "rename fail. oldname = %s, newname = %s", oldName.c_str(), newName.c_str());
    return false;
}

void ProductHelper::copySubfolders(std::string from, std::string to, bool overwrite)
{
    const juce::File source = fileAt(from);
    if (from.empty() || !source.isDirectory())
    {
        // Creating the destination here would make the next start believe
        // the copy was made.
        VLM_LOG(kVlmLogError, "copy source folder not exist. %s", from.c_str());
        return;
    }
    if (!fileExistsAtPath(to))
        (void)createDirectoryAtPath(to);
    // Needed although createDirectoryAtPath tests the path too: a destination that already exists
    // skips that call and would arrive here untested.
    if (!vlm::files::isChangeablePath(to))
        return;

    // Only the direct sub-folders are listed (the false turns recursion off); loose files lying
    // directly in the source are not copied. What is nested deeper comes along with
    // copyDirectoryTo.
    const auto subfolders = source.findChildFiles(juce::File::findDirectories, false, "*");
    for (const juce::File& subfolder : subfolders)
    {
        const std::string target = pathConcat(to, subfolder.getFileName().toStdString());
        // A failed removal is only logged here; the test that follows then finds the target still
        // present and skips it. With "A" in both places, overwrite set deletes the old "A" and
        // copies the new one, while overwrite unset leaves the old "A" alone.
        if (overwrite && fileExistsAtPath(target) && !removeItemAtPath(target))
            VLM_LOG(kVlmLogError, "removeo file fail.");
        if (fileExistsAtPath(target))
            continue; // nothing is merged into a folder that stays
        const juce::File targetFolder = fileAt(target);
        if (targetFolder.createDirectory())
            (void)subfolder.copyDirectoryTo(targetFolder);
    }
}

namespace
{
// One factory item over the player's copy, as a save replaces an amp: a
// file is written atomically; a folder is copied whole beside the old one
// and swapped in by renames, so that at any moment (a kill included) the
// item is the old one or the factory one, and the next start clears what a
// kill left (Files/InterruptedWrites).
bool restoreItem(const juce::File& item, const juce::File& targetFolder)
{
    const std::string target = targetFolder.getChildFile(item.getFileName()).getFullPathName().toStdString();
    // copyItemAtPath tests the target and logs by itself, so the refusal below is needed for
    // folders only.
    if (item.existsAsFile())
        return ProductHelper::copyItemAtPath(item.getFullPathName().toStdString(), target);
    if (refusedAsUnchangeable(target, "restore"))
        return false;
    vlm::files::StagedFolder restored(target, item.getFullPathName().toStdString());
    if (restored.commit())
        return true;
    VLM_LOG(kVlmLogError, "restoring %s failed: %s", target.c_str(), restored.firstError().c_str());
    return false;
}
} // namespace

// Walks two levels: each sub-folder of the source, then each item in it, which goes to
// restoreItem. Target sub-folders are created when missing but never removed, which is why items
// unknown to the source survive.
bool ProductHelper::restoreItemsOfSubfolders(std::string from, std::string to)
{
    const juce::File source = fileAt(from);
    if (from.empty() || !source.isDirectory())
    {
        VLM_LOG(kVlmLogError, "copy source folder not exist. %s", from.c_str());
        return false;
    }
    if (!fileExistsAtPath(to))
        (void)createDirectoryAtPath(to);
    // Covers a destination that already existed and so never passed through createDirectoryAtPath.
    if (!vlm::files::isChangeablePath(to))
        return false;

    // Turns false at the first failure and never back, while the loops carry on. If the second of
    // three items fails, the first and third are still restored and the answer is false.
    bool complete = true;
    for (const juce::File& subfolder : source.findChildFiles(juce::File::findDirectories, false, "*"))
    {
        const juce::File targetFolder = fileAt(pathConcat(to, subfolder.getFileName().toStdString()));
        // Without its folder none of the items could be placed, so this sub-folder is given up and
        // the next one tried.
        if (!targetFolder.isDirectory() && !targetFolder.createDirectory())
        {
            VLM_LOG(kVlmLogError, "restore fail. %s", targetFolder.getFullPathName().toRawUTF8());
            complete = false;
            continue;
        }
        // Not recursive: a folder found here is one item and is replaced as a whole, not merged
        // file by file.
        for (const juce::File& item : subfolder.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
        {
            if (restoreItem(item, targetFolder))
                continue;
            VLM_LOG(kVlmLogError, "restore fail. %s", item.getFullPathName().toRawUTF8());
            complete = false;
        }
    }
    return complete;
}

// An empty answer may mean a missing file, something that is no regular file, or a file without
// text. A caller that must tell these apart needs readFileAsData, which reports success
// separately.
std::string ProductHelper::dataWithContentsOfFile(std::string path)
{
    if (!fileExistsAtPath(path))
    {
        VLM_LOG(kVlmLogError, "file not exist. path = %s", path.c_str());
        return {};
    }
    // A named pipe or a device is never opened: a pipe would hold the reader.
    const juce::File file = fileAt(path);
    if (!vlm::files::isRegularFile(path))
        return {};
    // JUCE skips a UTF-8 byte-order mark and converts UTF-16 text.
    return file.loadFileAsString().toStdString();
}

bool ProductHelper::readFileAsData(std::string path, std::string& data)
{
    return vlm::files::readWholeFile(path, data);
}

bool ProductHelper::writeJsonToFile(const Json::Value& value, const std::string& path, std::string* error)
{
    // Set beforehand because a refused path short-circuits the condition, and the writer never
    // gets to fill in a reason of its own.
    std::string reason = "unsafe path";
    if (!refusedAsUnchangeable(path, "writeJsonToFile") && vlm::files::writeJsonFileAtomically(value, path, &reason))
        return true;
    VLM_LOG(kVlmLogError, "writeJsonToFile failure, path: %s, %s", path.c_str(), reason.c_str());
    if (error != nullptr)
        *error = reason;
    return false;
}

bool ProductHelper::writeDataToFile(const std::string& text, const std::string& path)
{
    // Cleared so that the number logged below cannot be left over from an earlier, unrelated call.
    errno = 0;
    if (!refusedAsUnchangeable(path, "writeDataToFile") && vlm::files::writeFileAtomically(path, text))
        return true;
    VLM_LOG(kVlmLogLog, "ProductHelper::writeDataToFile failure, path: %s, Error %d \n", path.c_str(), errno);
    return false;
}

bool ProductHelper::writeDataToFile(const unsigned char* data, unsigned long length, const std::string& path)
{
    // Null is refused even with a length of 0, before a view is built over it.
    if (data == nullptr)
    {
        VLM_LOG(kVlmLogLog, "ProductHelper::writeDataToFile failure, data should not be nullptr\n");
        return false;
    }
    errno = 0;
    // The view copies nothing and carries its length, so zero bytes inside the data do not end it.
    // The caller's buffer must stay valid until this call returns.
    const std::string_view bytes(reinterpret_cast<const char*>(data), length);
    if (!refusedAsUnchangeable(path, "writeDataToFile") && vlm::files::writeFileAtomically(path, bytes))
        return true;
    VLM_LOG(kVlmLogError, "Open file failure, path: %s, Error %d \n", path.c_str(), errno);
    return false;
}
