/*
 * Builds the paths of the amp library and runs file operations on them. The layout methods only
 * join names below docPath, bundlePath or the temp folder. The general file operations put each
 * path they change through isChangeablePath and do nothing when it is refused. The meta readers
 * load "meta.json" again on each call, so nothing is cached between calls. Set-up copies the
 * bundle's factory folders into the library, and the lookups then pick an amp from what is there.
 */
#include "MivoAmpHelper.h"

#include "BundleLocation.h"
#include "ProbeLog.h"

#include "Files/AmpCategoryList.h"
#include "Files/AtomicFile.h"
#include "Files/DocumentText.h"
#include "Files/Identifiers.h"
#include "Files/PathGuard.h"
#include "Files/PathJoin.h"
#include "Files/WholeFile.h"

#include <juce_core/juce_core.h>

#include <cstring>

namespace
{
// The empty juce::File marks an unusable path, and callers compare with it before they act: "" and
// "amps/a" both give it, "/amps/a" gives a real file.
juce::File fileAt(const std::string& path)
{
    // juce::File needs an absolute path; a relative one names nothing here.
    if (path.empty() || path.front() != '/')
        return juce::File();
    return juce::File(juce::String::fromUTF8(path.c_str()));
}

std::string documentsRoot()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getFullPathName().toStdString();
}

// Both checks stand before calls that jsoncpp answers with an error: a named lookup in a document
// such as an array, and asString on an array or object. A missing member reads as null and gives
// "", while the number 3 gives "3".
std::string memberText(const Json::Value& document, const char* name)
{
    if (!document.isObject())
        return {};
    const Json::Value& member = document[name];
    if (member.isNull() || member.isArray() || member.isObject())
        return {};
    return member.asString();
}

// Lists direct children only. Nothing sorts them, so whichever folder counts as first depends on
// the directory scan.
juce::Array<juce::File> subfoldersOf(const juce::File& folder)
{
    return folder.findChildFiles(juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::yes);
}
} // namespace

void MivoAmpHelper::appendBackslashToPath(std::string& path)
{
    vlm::files::appendSeparator(path);
}

std::string MivoAmpHelper::pathConcat(std::string first, std::string second)
{
    return vlm::files::pathConcat(std::move(first), second);
}

void MivoAmpHelper::writeJsonToFile(const Json::Value& value, std::string path)
{
    // The result is dropped, so a refused path and a failed write look the same to the caller.
    if (vlm::files::isChangeablePath(path))
        (void)vlm::files::writeJsonFileAtomically(value, path);
}

bool MivoAmpHelper::readFileAsData(std::string path, std::string& out)
{
    return vlm::files::readWholeFile(path, out);
}

bool MivoAmpHelper::fileExistsAtPath(std::string path)
{
    return vlm::files::existsAtPath(path);
}

std::string MivoAmpHelper::getUUID()
{
    return vlm::files::newUpperCaseUuid();
}

std::string MivoAmpHelper::iso8601Time()
{
    return vlm::files::iso8601TimeNow();
}

std::string MivoAmpHelper::bundlePath()
{
    return getBundlePath();
}

std::string MivoAmpHelper::systemTempPath()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getFullPathName().toStdString();
}

// Text holding "ab", a zero byte and "cd" is written as the two bytes "ab". Binary data needs the
// overload below.
bool MivoAmpHelper::writeDataToFile(const std::string& text, const std::string& path)
{
    // Like the "%s" write it stands for: the text ends at its first zero byte.
    const std::string_view upToZero(text.c_str(), std::strlen(text.c_str()));
    return vlm::files::isChangeablePath(path) && vlm::files::writeFileAtomically(path, upToZero);
}

// Writes exactly `length` bytes, zero bytes included. A null pointer counts as no bytes whatever
// the length says, so nothing is read through it.
bool MivoAmpHelper::writeDataToFile(const unsigned char* data, unsigned long length, std::string path)
{
    const std::string_view bytes =
        data != nullptr ? std::string_view(reinterpret_cast<const char*>(data), length) : std::string_view();
    return vlm::files::isChangeablePath(path) && vlm::files::writeFileAtomically(path, bytes);
}

// JUCE creates missing parent folders too and accepts a folder that already exists, so a repeated
// call changes nothing.
void MivoAmpHelper::createDirectoryAtPath(std::string path)
{
    const juce::File folder = fileAt(path);
    if (folder != juce::File() && vlm::files::isChangeablePath(path))
        (void)folder.createDirectory();
}

// The file starts with a single newline, so it is not zero bytes long. No check for an existing
// file is made first.
void MivoAmpHelper::createFileAtPath(std::string path)
{
    if (vlm::files::isChangeablePath(path))
        (void)vlm::files::writeFileAtomically(path, "\n");
}

// Copies single files only; a folder as source is ignored. The whole source is read into memory
// before the target is touched, so a failed read leaves the target as it was.
void MivoAmpHelper::copyItemAtPath(std::string from, std::string to)
{
    std::string bytes;
    if (fileAt(from).existsAsFile() && vlm::files::isChangeablePath(to) && vlm::files::readWholeFile(from, bytes))
        (void)vlm::files::writeFileAtomically(to, bytes);
}

// Works for a file as well as for a folder with all its contents.
void MivoAmpHelper::removeItemAtPath(std::string path)
{
    // deleteRecursively does not follow symbolic links.
    const juce::File item = fileAt(path);
    if (item != juce::File() && vlm::files::isChangeablePath(path))
        item.deleteRecursively();
}

// Both ends need the check: the move takes the source away, and moveFileTo replaces a file already
// at the target.
bool MivoAmpHelper::fileRename(std::string from, std::string to)
{
    const juce::File source = fileAt(from);
    const juce::File target = fileAt(to);
    return source != juce::File() && target != juce::File() && vlm::files::isChangeablePath(from)
           && vlm::files::isChangeablePath(to) && source.moveFileTo(target);
}

// loadFileAsString decodes the content as text and honours a byte order mark, so use
// readFileAsData where the exact bytes matter. A missing file and an empty one both give "".
std::string MivoAmpHelper::dataWithContentsOfFile(std::string path)
{
    const juce::File file = fileAt(path);
    if (!file.existsAsFile())
        return {};
    return file.loadFileAsString().toStdString();
}

std::string MivoAmpHelper::oldDocPath()
{
    return pathConcat(documentsRoot(), "MivoVst");
}
std::string MivoAmpHelper::docPath()
{
    return pathConcat(documentsRoot(), "Mivo");
}

// Rooted in the temp folder and not in docPath, so the system may clear it between runs.
std::string MivoAmpHelper::cachePath()
{
    const std::string temp = juce::File::getSpecialLocation(juce::File::tempDirectory).getFullPathName().toStdString();
    return pathConcat(pathConcat(temp, "Mivo"), "Cache");
}

std::string MivoAmpHelper::folderOfBlockConfig()
{
    return pathConcat(pathConcat(bundlePath(), "HTML"), "Config");
}
std::string MivoAmpHelper::folderOfFactoryDefaultAmpsInBundle()
{
    return pathConcat(pathConcat(bundlePath(), "HTML"), "FactoryDefaultAmps");
}
std::string MivoAmpHelper::folderOfFactoryDefaultLocalPresetsInBundle()
{
    return pathConcat(pathConcat(bundlePath(), "HTML"), "FactoryDefaultLocalPresets");
}
std::string MivoAmpHelper::defaultProjectInBundle()
{
    return pathConcat(pathConcat(bundlePath(), "HTML"), "defaultAppModel.json");
}
std::string MivoAmpHelper::defaultProjectInDoc()
{
    return pathConcat(docPath(), "defaultAppModel.json");
}
// The name goes in as given: "live" leads to "appModel_live.json".
std::string MivoAmpHelper::defaultProjectPath(std::string name)
{
    return pathConcat(docPath(), "appModel_" + name + ".json");
}
std::string MivoAmpHelper::folderOfMivoAmps()
{
    return pathConcat(docPath(), "GlobalPresets");
}
// An amp's folder is named by its id. That lets isMivoAmpWithId and idOfFirstFactoryAmp look for
// an amp without reading its "meta.json".
std::string MivoAmpHelper::folderOfMivoAmp(std::string ampId)
{
    return pathConcat(folderOfMivoAmps(), ampId);
}
std::string MivoAmpHelper::dataXmlPathOfMivoAmp(std::string ampId)
{
    return pathConcat(folderOfMivoAmp(ampId), "data.xml");
}
std::string MivoAmpHelper::templateXmlPathOfMivoAmp(std::string ampId)
{
    return pathConcat(folderOfMivoAmp(ampId), "template.xml");
}
std::string MivoAmpHelper::metaJsonPathOfMivoAmp(std::string ampId)
{
    return pathConcat(folderOfMivoAmp(ampId), "meta.json");
}
std::string MivoAmpHelper::folderOfIRWavLibsInBundle()
{
    return pathConcat(pathConcat(bundlePath(), "HTML"), "ImpulseResponseLib");
}
std::string MivoAmpHelper::folderOfIRWavLibs()
{
    return pathConcat(docPath(), "ImpulseResponseLib");
}
std::string MivoAmpHelper::folderOfFactoryIRWavLibs()
{
    return pathConcat(folderOfIRWavLibs(), "Factory");
}
std::string MivoAmpHelper::folderOfMivoLocalPresets()
{
    return pathConcat(docPath(), "ModulePresets");
}
std::string MivoAmpHelper::folderOfMivoLocalPreset(std::string blockId)
{
    return pathConcat(folderOfMivoLocalPresets(), blockId);
}

// Block "drive" with name "warm" ends in "ModulePresets/drive/warm.json".
std::string MivoAmpHelper::jsonPathOfMivoLocalPreset(std::string blockId, std::string name)
{
    return pathConcat(pathConcat(folderOfMivoLocalPresets(), blockId), name + ".json");
}

std::string MivoAmpHelper::folderOfMivoWavFile()
{
    return pathConcat(docPath(), "Wav");
}

std::string MivoAmpHelper::folderOfRemotePresetWarehouse(const std::string& model)
{
    return pathConcat(pathConcat(docPath(), "RemotePresetsWarehouse"), model);
}

std::string MivoAmpHelper::tempPackAmpPath()
{
    return pathConcat(docPath(), "tmp.mivoamp");
}
std::string MivoAmpHelper::tempImportingPath()
{
    return pathConcat(docPath(), "importing");
}

// A missing file gives a null value, which memberText turns into "". Callers of the text readers
// below therefore cannot tell a missing document from a missing member.
Json::Value MivoAmpHelper::metaDictionaryOfAmpPack(std::string packFolder)
{
    const std::string path = pathConcat(packFolder, "meta.json");
    if (!fileExistsAtPath(path))
        return Json::Value();
    // A broken document reads as none.
    Json::Value meta;
    parseDocumentText(dataWithContentsOfFile(path), meta);
    return meta;
}

Json::Value MivoAmpHelper::metaDictionaryOfAmp(std::string ampId)
{
    return metaDictionaryOfAmpPack(folderOfMivoAmp(ampId));
}
// The id is taken from the document and not from the folder's name, so the two can differ.
std::string MivoAmpHelper::idOfMivoAmpInPack(std::string packFolder)
{
    return memberText(metaDictionaryOfAmpPack(packFolder), "id");
}
std::string MivoAmpHelper::nameOfMivoAmpInPack(std::string packFolder)
{
    return memberText(metaDictionaryOfAmpPack(packFolder), "displayName");
}
std::string MivoAmpHelper::categoryOfMivoAmpInPack(std::string packFolder)
{
    return memberText(metaDictionaryOfAmpPack(packFolder), "category");
}
std::string MivoAmpHelper::versionOfMivoAmpInPack(std::string packFolder)
{
    return memberText(metaDictionaryOfAmpPack(packFolder), "version");
}
std::string MivoAmpHelper::nameOfMivoAmp(std::string ampId)
{
    return nameOfMivoAmpInPack(folderOfMivoAmp(ampId));
}
std::string MivoAmpHelper::categoryOfMivoAmp(std::string ampId)
{
    return categoryOfMivoAmpInPack(folderOfMivoAmp(ampId));
}
std::string MivoAmpHelper::versionOfMivoAmp(std::string ampId)
{
    return memberText(metaDictionaryOfAmp(ampId), "version");
}

// Given kCustomAmpTag or kDownloadedAmpTag as fileName, this tells whether the amp carries that
// marker file.
bool MivoAmpHelper::isMivoAmpWithId(std::string ampId, std::string fileName)
{
    return fileExistsAtPath(pathConcat(folderOfMivoAmp(ampId), fileName));
}

// Decides folder by folder, and files lying directly in the source are not copied. With A and B in
// the source and A in the destination, only B is copied; with replaceExisting, A is removed first
// and both are copied.
void copySubfolders(juce::File& source, juce::File& destination, bool replaceExisting)
{
    if (!destination.exists())
        destination.createDirectory();
    for (const juce::File& folder : subfoldersOf(source))
    {
        const std::string target =
            destination.getFullPathName().toStdString() + "/" + folder.getFileName().toStdString();
        // Removing first keeps files that exist only in the old folder from surviving in the new
        // copy.
        if (replaceExisting && MivoAmpHelper::fileExistsAtPath(target))
            MivoAmpHelper::removeItemAtPath(target);
        // Tested again after the removal: if the old folder could not be removed, it is left alone
        // and not mixed with the new one.
        if (!MivoAmpHelper::fileExistsAtPath(target))
        {
            const juce::File targetFolder = fileAt(target);
            targetFolder.createDirectory();
            folder.copyDirectoryTo(targetFolder);
        }
    }
}

// Moves the old library only while the new folder does not exist, so a present library is never
// overwritten. It has to run before the set-up methods, because they create folders below docPath
// and the move would then be skipped.
void MivoAmpHelper::renameOldDocPath()
{
    const juce::File oldFolder = fileAt(oldDocPath());
    if (oldFolder.isDirectory() && !fileExistsAtPath(docPath()))
        oldFolder.moveFileTo(fileAt(docPath()));
}

void MivoAmpHelper::setupFactoryDefaultAmps(bool replaceExisting)
{
    juce::File amps = fileAt(folderOfFactoryDefaultAmpsInBundle()), ampTarget = fileAt(folderOfMivoAmps());
    juce::File presets = fileAt(folderOfFactoryDefaultLocalPresetsInBundle()),
               presetTarget = fileAt(folderOfMivoLocalPresets());
    // The target is empty when the documents path is not absolute. copySubfolders would then build
    // "/Clean" for a folder named "Clean", at the root of the file system.
    if (ampTarget != juce::File())
        copySubfolders(amps, ampTarget, replaceExisting);
    if (presetTarget != juce::File())
        copySubfolders(presets, presetTarget, replaceExisting);
    if (replaceExisting)
        removeItemAtPath(defaultProjectInDoc());
    copyItemAtPath(defaultProjectInBundle(), defaultProjectInDoc());
}

// Even with replaceExisting, only folders that have a namesake in the bundle are replaced; others
// in the target stay.
void MivoAmpHelper::setupFactoryIrFiles(bool replaceExisting)
{
    juce::File source = fileAt(folderOfIRWavLibsInBundle()), target = fileAt(folderOfIRWavLibs());
    if (target != juce::File())
        copySubfolders(source, target, replaceExisting);
}

// Only the first folder is asked: if its "meta.json" has no id, the result is "" and no other
// folder is tried.
std::string MivoAmpHelper::idOfFirstAmp()
{
    const auto folders = subfoldersOf(fileAt(folderOfMivoAmps()));
    if (folders.isEmpty())
        return {};
    return idOfMivoAmpInPack(folders.getFirst().getFullPathName().toStdString());
}

// The order comes from "category.json", not from the disk: if A, B and C are listed and only B and
// C have a folder in the library, the result is B. Only the folder's existence is tested.
std::string MivoAmpHelper::idOfFirstFactoryAmp()
{
    const std::string path = pathConcat(pathConcat(pathConcat(bundlePath(), "HTML"), "Config"), "category.json");
    const std::string text = dataWithContentsOfFile(path);
    Json::Value categories;
    if (!parseDocumentText(text, categories))
    {
        VlmLogWithSrcLocation(__FILE__, __LINE__, "%s", "Not able to init preset list!!");
        return {};
    }
    for (const vlm::files::ListedAmp& amp : vlm::files::listedAmps(categories))
        if (fileExistsAtPath(folderOfMivoAmp(amp.id)))
            return amp.id;
    return {};
}

// The marker files count by presence alone; their content is not read. The first marked folder
// ends the search, even if its document yields no id, and the first amp is used only when no
// folder is marked.
std::string MivoAmpHelper::idOfFirstCustomPresetOrDefaultPreset()
{
    for (const juce::File& folder : subfoldersOf(fileAt(folderOfMivoAmps())))
    {
        const std::string path = folder.getFullPathName().toStdString();
        if (fileExistsAtPath(pathConcat(path, kCustomAmpTag)) || fileExistsAtPath(pathConcat(path, kDownloadedAmpTag)))
            return idOfMivoAmpInPack(path);
    }
    return idOfFirstAmp();
}
