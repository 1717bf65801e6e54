// The handler's worker-thread work: imports into a category and re-scans of
// category folders changed by hand.
#include "IRLoader/IRLoaderNativeCommandHandler.h"

#include "Helper/MivoAmp2Helper.h"
#include "IRLoader/IrFilePlacement.h"
#include "IRLoader/IrWaveChecks.h"
#include "Library/IrFileLibMgr.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/PageScript.h"
#include "Webview/IWebview.h"

#include <set>
#include <vector>

namespace
{
// Used for names the checker finds too long; the result is still only a wish, since the placement
// functions may number it.
std::string legalNameOf(const juce::File& file)
{
    return MivoAmp2HelperInstance().createLegalIrFileName(file.getFileName().toStdString(),
                                                          vlm::irloader::kLegalNameLength);
}

// The checker's own texts for what it would have found.
constexpr const char* kNotReadable = "file not exist.";
constexpr const char* kCopyFailed = "file format fail.";
constexpr const char* kSomeFilesFailed = "There are some files format error.";

void post(IWebview* page, const std::string& script)
{
    if (page != nullptr)
        page->evaluateScript(script);
}
} // namespace

// Takes the files one at a time, so one that is refused does not stop the rest. The library hears
// only of copies that reached the category folder, and the sources stay untouched.
void IRLoaderNativeCommandHandler::importFiles(int categoryIndex, const juce::Array<juce::File>& files, IWebview* page)
{
    // Both ways out of the import go through here, so the page gets its alert and then the closing
    // notice even when nothing was imported.
    const auto finish = [&](const std::string& alert, int valid) {
        post(page, vlm::page::alertMessage(alert));
        Json::Value done(Json::objectValue);
        done["category_idx"] = categoryIndex;
        done["valid_count"] = valid;
        post(page, vlm::page::notify("IRLoader.parseIrFileAndImportDone", done));
    };
    const std::string folderPath = library->getIrCategoryFolderPath(categoryIndex);
    if (folderPath.empty())
    {
        // Never the library folder itself: nothing is copied.
        VLM_LOG(kVlmLogError, "parseIrFileAndImport, no folder for category %d", categoryIndex);
        finish(kSomeFilesFailed, 0);
        return;
    }
    const juce::File target(juce::String::fromUTF8(folderPath.c_str()));
    if (!target.isDirectory())
        target.createDirectory();
    const auto checker = vlm::irloader::importChecker();
    std::vector<std::string> leftOut;
    juce::Array<juce::File> copies;
    for (const juce::File& file : files)
    {
        // A path the page may not read counts as a missing file.
        if (!mayRead(file.getFullPathName().toStdString()))
        {
            leftOut.push_back(kNotReadable);
            continue;
        }
        std::string name;
        if (checker->checkFile(file))
            name = file.getFileName().toStdString();
        else if (checker->getLastErrorCode() == VlmWaveFileErrorHandler::kNameTooLong)
            name = legalNameOf(file);
        // The name is still empty when the check failed for a reason other than length. An empty
        // shortened name is left out in the same way.
        if (name.empty())
        {
            // Fetched before the next file is checked, as the one checker serves the whole loop.
            leftOut.push_back(checker->getErrorMsg());
            continue;
        }
        const juce::File copy = vlm::irfiles::copyUnderFreeName(file, target, name);
        if (copy == juce::File())
            leftOut.push_back(kCopyFailed);
        else
            copies.add(copy);
    }
    // The count comes from the library and not from the number of copies, so it can be lower than
    // what was copied.
    const int valid = copies.isEmpty() ? 0 : library->AddMultipleFile(categoryIndex, copies);
    // Success means that nothing was left out: with three files of which one fails its check, the
    // alert is that file's message while the other two are still added.
    finish(leftOut.empty() ? "import success." : vlm::irloader::leftOutAlert(leftOut), valid);
}

// Works in two passes: listed names whose file is gone are dropped first, then waves in the folder
// that are not listed are checked and added. The answer is true if either pass changed the list.
bool IRLoaderNativeCommandHandler::refreshIrFileListByCategory(int categoryIndex, IWebview* page)
{
    // The whole re-scan is one library change: no import or command interleaves.
    const auto scope = library->lock();
    const std::string folderPath = library->getIrCategoryFolderPath(categoryIndex);
    if (folderPath.empty())
        return false;
    const juce::File folder(juce::String::fromUTF8(folderPath.c_str()));
    bool changed = false;

    const std::vector<std::string> listed = library->getIrFileNames(categoryIndex);
    // The loop walks a copy of the names, so removing entries from the library does not disturb
    // it.
    for (auto name = listed.rbegin(); name != listed.rend(); ++name)
        if (!folder.getChildFile(juce::String::fromUTF8(name->c_str())).existsAsFile())
        {
            library->removeFileFromList(categoryIndex, *name);
            changed = true;
        }
    // Written once after all the removals, and not at all when there were none.
    if (changed)
        library->updateListToFileSystem(categoryIndex);

    const std::vector<std::string> kept = library->getIrFileNames(categoryIndex);
    const std::set<std::string> keptNames(kept.begin(), kept.end());
    const auto checker = vlm::irloader::rescanChecker();
    juce::Array<juce::File> added;
    std::vector<std::string> failed;
    // The array is fixed before the loop starts, so a wave renamed or moved below is not met a
    // second time.
    for (const juce::File& file : vlm::irloader::wavesIn(folder))
    {
        if (keptNames.count(file.getFileName().toStdString()) != 0)
            continue;
        if (checker->checkFile(file))
        {
            added.add(file);
            continue;
        }
        if (checker->getLastErrorCode() == VlmWaveFileErrorHandler::kNameTooLong)
        {
            // Renamed in place, in the same folder. If that fails, the wave is neither added nor
            // reported, and being unlisted it is tried again at the next re-scan.
            const juce::File renamed = vlm::irfiles::moveUnderFreeName(file, folder, legalNameOf(file));
            if (renamed != juce::File())
                added.add(renamed);
            continue;
        }
        // Only these waves lead to an alert; one that was merely renamed does not. The "tmp"
        // subfolder is outside the non-recursive search, so a wave moved there is not reported
        // again.
        failed.push_back(checker->getErrorMsg());
        // Kept aside for the player; when even that fails the file stays (never trashed).
        const juce::File aside = folder.getChildFile("tmp");
        if (!aside.isDirectory())
            aside.createDirectory();
        if (vlm::irfiles::moveUnderFreeName(file, aside, file.getFileName().toStdString()) == juce::File())
            VLM_LOG(kVlmLogError, "a wave that failed its check stays in place: %s",
                    file.getFullPathName().toRawUTF8());
    }
    if (!failed.empty())
        post(page, vlm::page::alertMessage(vlm::irloader::leftOutAlert(failed)));
    // Counts as a change only when the library took at least one wave; a removal found earlier
    // keeps the answer true regardless.
    if (!added.isEmpty() && library->AddMultipleFile(categoryIndex, added) > 0)
        changed = true;
    return changed;
}
