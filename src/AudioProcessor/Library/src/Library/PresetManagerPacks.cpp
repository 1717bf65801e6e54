// Amp pack files into the "custom" category, and the first product
// generation's amps into their category folders.
#include "Library/PresetManager.h"

#include "Library/AmpPackLines.h"
#include "Library/AmpPackRecord.h"
#include "Library/PackImportRecord.h"

#include "Files/AtomicFile.h"
#include "Files/FiledFolders.h"
#include "Files/PathGuard.h"
#include "Files/SafeNames.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "VlmModel/Amp2Base64.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/DocumentText.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{
// Every pack amp is filed here.
const char* const kPackCategory = "custom";

// Without bytes no file is created, so a pack amp that brings no picture has no empty image file
// in its folder.
void writePicture(const std::string& bytes, const std::string& path)
{
    if (!bytes.empty())
        ProductHelper::writeDataToFile(reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<unsigned long>(bytes.size()), path);
}

// The record of one group: a JSON object with an "ampId" fit to name a
// folder; false otherwise.
bool readPackRecord(const std::string& line, Json::Value& record)
{
    // The line is Base64 around JSON text. The checks run left to right, so "ampId" is converted
    // only once it is known to be a string; text such as "../x" is no UUID and is turned away
    // before it can become part of a path.
    const std::vector<unsigned char> bytes = amp2_base64_decode(line);
    const std::string text(bytes.begin(), bytes.end());
    return parseDocumentText(text, record) && record.isObject() && record["ampId"].isString() &&
           vlm::files::isUpperCaseUuid(record["ampId"].asString());
}

bool isFile(const std::string& path)
{
    // The error_code overload answers false for a missing path instead of throwing, and a folder
    // of that name doesn't count.
    std::error_code code;
    return std::filesystem::is_regular_file(path, code);
}

int percentOf(const PresetManager::PackImport& run)
{
    // An empty file counts as done, which also avoids dividing by zero. Division rounds down and
    // the result is capped: 1,500 of 4,000 bytes gives 37, and 4,100 of 4,000 gives 100 rather
    // than 102.
    return run.bytesTotal == 0 ? 100
                               : static_cast<int>(std::min<std::uint64_t>(100, run.bytesRead * 100 / run.bytesTotal));
}

vlm::library::PackImportProgress progressOf(const std::string& path, const PresetManager::PackImport& run)
{
    // Amps filed but still waiting in a batch aren't counted, because listPackBatch adds them to
    // run.imported only after the list is saved.
    return {std::filesystem::path(path).filename().string(), run.imported.size(), run.refused.size(), percentOf(run)};
}

std::string refusalLines(const std::vector<PresetManager::RefusedAmp>& refused)
{
    std::string lines;
    for (const PresetManager::RefusedAmp& amp : refused)
        lines += (amp.name.empty() ? std::string("(no name)") : amp.name) + ": " + amp.reason + "\n";
    return lines;
}
} // namespace

// Asks the list, the factory amps and then the disk. It takes no lock itself; filePackAmp calls it
// with _libraryLock held.
bool PresetManager::ampIdIsTaken(const std::string& ampId)
{
    if (_presetList.knowsAmp(ampId) || isFactoryAmp(ampId))
        return true;
    // A folder can exist without a list entry, and a new amp of that id would collide with it, so
    // the category folders are searched too. A library that can't be read yields no folders to
    // search.
    const std::filesystem::path library(MivoAmp2HelperInstance().docGlobalPresets());
    std::error_code unreadable;
    for (const auto& category : std::filesystem::directory_iterator(library, unreadable))
    {
        std::error_code missing;
        if (category.is_directory(missing) && std::filesystem::exists(category.path() / ampId, missing))
            return true;
    }
    return false;
}

// Amps in the batch are neither in _presetList nor in folders named by their plain id, so
// ampIdIsTaken can't be relied on to find them. This check catches a pack that holds the same
// "ampId" twice.
bool PresetManager::batchHolds(const PackBatch& batch, const std::string& ampId)
{
    return std::any_of(batch.amps.begin(), batch.amps.end(), [&](const ImportedAmp& amp) { return amp.id == ampId; });
}

// Has three outcomes: true, with the amp added to the batch; false with noLibrary set, which makes
// importPack stop; and false with a failure text, which refuses this amp while the import goes on.
bool PresetManager::filePackAmp(const Json::Value& record, PackBatch& batch, std::string& failure, bool& noLibrary)
{
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    const std::string packId = record["ampId"].asString();
    std::string id;
    std::string categoryFolder;
    bool newId = false;
    {
        // The lock covers only the category lookup and the choice of the id, and is released
        // before the files are written, so other users of the library don't wait for the disk.
        const LibraryGuard guard(_libraryLock);
        const std::string customFolder = getC2CPath(kPackCategory);
        categoryFolder = ProductHelper::pathConcat(helper.docGlobalPresets(), customFolder);
        // An empty category name would put the amp directly into the library folder, so it is
        // rejected along with a path that leads outside.
        if (customFolder.empty() || !vlm::files::pathIsInside(helper.docGlobalPresets(), categoryFolder))
        {
            VLM_LOG(kVlmLogError, "the library has no \"custom\" category; pack not imported");
            noLibrary = true;
            return false;
        }
        // An id the library has already (one of the player's amps, a factory
        // amp's, one filed a moment ago) would hide the pack's amp or the
        // library's: a new one.
        newId = ampIdIsTaken(packId) || batchHolds(batch, packId);
        id = newId ? ProductHelper::getUUID() : packId;
        if (newId)
            VLM_LOG(kVlmLogLog, "Amp %s already exist, imported as %s", packId.c_str(), id.c_str());
    }
    // Written under names no list shows and no other amp takes; the amp
    // takes its own once a list on disk names it (listPackBatch).
    const std::string filing = ProductHelper::pathConcat(categoryFolder, vlm::files::filingFolderName(id));
    const std::string filed = ProductHelper::pathConcat(categoryFolder, vlm::files::filedFolderName(id));
    std::error_code code;
    // Leftovers under the same filing name are removed first, so that old files can't mix with the
    // new ones or pass the completeness check below.
    std::filesystem::remove_all(filing, code);
    ProductHelper::createDirectoryAtPath(filing);
    // A copy, because the record is const and the id may have changed: meta.json must carry the id
    // under which the amp is filed, not the one in the pack.
    Json::Value meta = record["ampMeta"];
    meta["id"] = id;
    const std::vector<std::pair<const char*, const Json::Value*>> documents = {
        {"data.json", &record["ampData"]}, {"template.json", &record["ampPanel"]}, {"meta.json", &meta}};
    for (const auto& [name, document] : documents)
        ProductHelper::writeJsonToFile(*document, ProductHelper::pathConcat(filing, name));
    writePicture(vlm::library::packPicture(record, "ampIcon"), ProductHelper::pathConcat(filing, "icon.png"));
    writePicture(vlm::library::packPicture(record, "ampBg"), ProductHelper::pathConcat(filing, "background.png"));
    ProductHelper::createFileAtPath(ProductHelper::pathConcat(filing, Amp2Model::kCustomTag));
    // An amp is whole when the tag and the three JSON documents are there. Pictures aren't asked
    // for, since a pack may leave them out.
    bool whole = isFile(ProductHelper::pathConcat(filing, Amp2Model::kCustomTag));
    for (const auto& [name, document] : documents)
        whole = whole && isFile(ProductHelper::pathConcat(filing, name));
    // The rename is tried only for a whole amp and moves the finished folder in one step, so a
    // folder under the filed name holds those four files. On failure the partial folder is removed
    // and the amp doesn't enter the batch.
    if (!whole || std::rename(filing.c_str(), filed.c_str()) != 0)
    {
        std::filesystem::remove_all(filing, code);
        failure = "it could not be written to the library";
        return false;
    }
    // The clock starts with the first amp of a batch; importPack measures run.listEvery from here.
    if (batch.amps.empty())
        batch.since = std::chrono::steady_clock::now();
    batch.amps.push_back({id, vlm::library::packRecordName(record), newId});
    return true;
}

// Makes the filed amps part of the library in a fixed order: flush their files, save the list,
// record the progress, then give each folder its own name. An empty batch returns at once, so
// importPack can call it at its end without checking.
void PresetManager::listPackBatch(PackBatch& batch, PackImport& run, const std::string& packPath)
{
    if (batch.amps.empty())
        return;
    const std::string categoryFolder =
        ProductHelper::pathConcat(MivoAmp2HelperInstance().docGlobalPresets(), getC2CPath(kPackCategory));
    // The filed amps are whole on disk before a list names them (a flush
    // that may take a while: without the lock).
    vlm::files::syncFileSystemOf(categoryFolder);
    const LibraryGuard guard(_libraryLock);
    for (const ImportedAmp& amp : batch.amps)
        _presetList.insertToCategory(kPackCategory, amp.id, -1, false);
    // The amps are already in the list in memory at this point, so a failed save has to undo those
    // entries as well as remove the folders.
    if (!_presetList.saveToFileSystem())
    {
        // No list names them: they go, and are told as not imported.
        VLM_LOG(kVlmLogError, "the category list could not be written; %d pack amps not imported",
                static_cast<int>(batch.amps.size()));
        for (const ImportedAmp& amp : batch.amps)
        {
            _presetList.deleteAmpFromList(amp.id);
            std::error_code code;
            std::filesystem::remove_all(ProductHelper::pathConcat(categoryFolder, vlm::files::filedFolderName(amp.id)),
                                        code);
            run.refused.push_back({vlm::library::shownPackName(amp.name), "the library's list could not be written"});
        }
        batch.amps.clear();
        return;
    }
    // Reached only after a successful save, so run.imported holds listed amps only. It is filled
    // before the progress record is written, because progressOf takes its count from it.
    run.imported.insert(run.imported.end(), batch.amps.begin(), batch.amps.end());
    vlm::library::writePackImportRecord(progressOf(packPath, run), false);
    if (run.reached)
        run.reached(PackFilingPoint::listed);
    for (const ImportedAmp& amp : batch.amps)
    {
        const std::string filed = ProductHelper::pathConcat(categoryFolder, vlm::files::filedFolderName(amp.id));
        const std::string own = ProductHelper::pathConcat(categoryFolder, amp.id);
        // A failed rename is settled at the next start: the list names the amp.
        if (std::rename(filed.c_str(), own.c_str()) != 0)
            VLM_LOG(kVlmLogError, "pack amp %s could not take its folder's name", amp.id.c_str());
        if (run.reached)
            run.reached(PackFilingPoint::placed);
    }
    // Done once for the batch, after the renames, rather than for each amp.
    vlm::files::syncFolder(categoryFolder);
    // Emptying the batch also makes the next filed amp restart its clock.
    batch.amps.clear();
}

// Runs the import without callbacks or a stop request. Amps are appended to the caller's list even
// when the result is false, because those listed before a broken group stay in the library.
bool PresetManager::importPack(std::string path, std::vector<ImportedAmp>* imported)
{
    PackImport run;
    const bool read = importPack(path, run);
    if (imported != nullptr)
        imported->insert(imported->end(), run.imported.begin(), run.imported.end());
    return read;
}

// Hands over what is known of a stopped import and forgets it. During an import it returns null
// and removes nothing, as the record on disk then belongs to the running one. A record kept in
// memory goes before the one on disk.
Json::Value PresetManager::takeStoppedImport()
{
    const LibraryGuard guard(_libraryLock);
    if (_importRunning.load())
        return Json::Value();
    Json::Value stopped = std::move(_stoppedImport);
    // Set to null explicitly because null is what importPack and this method test for, and a
    // moved-from value shouldn't be relied on to be that.
    _stoppedImport = Json::Value();
    if (stopped.isNull())
        stopped = vlm::library::readPackImportRecord();
    vlm::library::removePackImportRecord();
    return stopped;
}

// Returns true when the pack was read to its end, even if single amps were refused. It returns
// false when the file can't be opened, a marker or record is broken, the library has no pack
// category or a stop was requested. Amps filed before the loop was left are still passed to
// listPackBatch.
bool PresetManager::importPack(const std::string& path, PackImport& run)
{
    const juce::File file(juce::String::fromUTF8(path.c_str()));
    std::ifstream in;
    if (file.existsAsFile())
        in.open(std::filesystem::path(path), std::ios::binary);
    if (!in.is_open())
    {
        VLM_LOG(kVlmLogError, "Amp pack file not exist");
        return false;
    }
    // A negative size would turn into a huge unsigned total, so it is raised to 0 first.
    run.bytesTotal = static_cast<std::uint64_t>(std::max<juce::int64>(file.getSize(), 0));
    vlm::library::PackLineReader lines(in);
    std::string start;
    // The first start line is read before the loop; later ones are read at the end of each round.
    // At the top of a round, start therefore already holds the group's first line.
    if (!lines.next(start) || start != vlm::library::kPackStartMarker)
    {
        VLM_LOG(kVlmLogError, "Not a valid pack: %s", start.c_str());
        return false;
    }
    {
        // What an earlier import left is kept for the player until told.
        const LibraryGuard guard(_libraryLock);
        // Must happen before the new progress record is written below, which would replace the
        // earlier one. Setting the flag under the same lock means takeStoppedImport either takes
        // the old record first or sees that an import is running.
        if (_stoppedImport.isNull())
            _stoppedImport = vlm::library::readPackImportRecord();
        _importRunning.store(true);
    }
    vlm::library::writePackImportRecord(progressOf(path, run), false);
    PackBatch batch;
    const auto listBatch = [&] { listPackBatch(batch, run, path); };
    bool whole = true;
    std::string body;
    std::string end;
    // A group is read only when its three lines are there: a partial one at the end is ignored.
    for (int s = 0; lines.next(body); s += 3)
    {
        // Asked before the next line is read, since it concerns the body line just fetched.
        const bool overLong = lines.cut();
        if (!lines.next(end))
            break;
        // Checked before the group is judged or filed, so a stop leaves no half-filed amp. The
        // amps already in the batch are still listed after the loop.
        if (run.stopRequested && run.stopRequested())
        {
            VLM_LOG(kVlmLogLog, "pack import stopped after %d amps",
                    static_cast<int>(run.imported.size() + batch.amps.size()));
            run.stopped = true;
            whole = false;
            break;
        }
        if (start != vlm::library::kPackStartMarker)
        {
            VLM_LOG(kVlmLogError, "Not a valid preset start: %s %d", start.c_str(), s);
            whole = false;
            break;
        }
        Json::Value record;
        // Checked before anything is written: a broken group leaves no folder.
        if (!overLong && !readPackRecord(body, record))
        {
            VLM_LOG(kVlmLogError, "broken pack json data %d", s);
            whole = false;
            break;
        }
        if (end != vlm::library::kPackEndMarker)
        {
            VLM_LOG(kVlmLogError, "Not a valid preset end: %s %d", end.c_str(), s);
            whole = false;
            break;
        }
        // The decoded record is all that's needed from here. clear() alone would keep the
        // capacity, and a body line can be large, so the memory is given back before the files are
        // written.
        body.clear();
        body.shrink_to_fit();
        // An empty refusal means the record is accepted. The limit is shown in whole megabytes:
        // 8,388,608 bytes would read as "8 MB".
        const std::string refusal =
            overLong
                ? "its record is longer than " + std::to_string(vlm::library::kPackLineMaxBytes / (1024 * 1024)) + " MB"
                : vlm::library::packRecordRefusal(record);
        const std::string name = vlm::library::shownPackName(vlm::library::packRecordName(record));
        std::string failure;
        bool noLibrary = false;
        if (!refusal.empty())
        {
            VLM_LOG(kVlmLogError, "pack amp \"%s\" not imported: %s", name.c_str(), refusal.c_str());
            run.refused.push_back({name, refusal});
        }
        else if (filePackAmp(record, batch, failure, noLibrary))
        {
            if (run.reached)
                run.reached(PackFilingPoint::filed);
            // Listing in batches spares a flush and a list save per amp. With listEvery at 5
            // seconds, amps filed 0, 2 and 5.5 seconds after the batch began are listed together
            // at the third.
            if (std::chrono::steady_clock::now() - batch.since >= run.listEvery)
                listBatch();
        }
        else if (noLibrary)
        {
            whole = false;
            break;
        }
        else
        {
            VLM_LOG(kVlmLogError, "pack amp \"%s\" not imported: %s", name.c_str(), failure.c_str());
            run.refused.push_back({name, failure});
        }
        // Updated only after a group is dealt with, so onStep reports finished groups and not a
        // line still being worked on.
        run.bytesRead = lines.bytesRead();
        if (run.onStep)
            run.onStep(run);
        // No further line is the regular end of a pack, so whole stays true.
        if (!lines.next(start))
            break;
    }
    // Runs however the loop was left. It comes before the refusal list is written because a failed
    // save adds this batch's amps to run.refused.
    listBatch();
    if (!run.refused.empty())
        run.refusedListPath = vlm::library::writePackRefusalList(refusalLines(run.refused));
    // Only a stop requested by the caller leaves a record for takeStoppedImport; a finished or
    // broken import removes it.
    if (run.stopped)
        vlm::library::writePackImportRecord(progressOf(path, run), true);
    else
        vlm::library::removePackImportRecord();
    // Cleared last, so takeStoppedImport can't take or remove the record before its final state is
    // settled.
    _importRunning.store(false);
    return whole;
}

// Migrates the list first, since the folder loop looks up each amp's category by id. Each amp
// folder lying directly in the library is then copied to category/id, and the source stays where
// it is.
bool PresetManager::migrateAmp1Presets()
{
    const LibraryGuard guard(_libraryLock);
    if (!_presetList.migrateAmp1Presets())
    {
        VLM_LOG(kVlmLogError, "_presetList.migrateAmp1Presets() fails !!");
        return false;
    }
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    const std::string library = helper.docGlobalPresets();
    const juce::File libraryFolder(juce::String::fromUTF8(library.c_str()));
    // The search isn't recursive and its result is complete before the first copy, so folders
    // created in the loop aren't visited.
    for (const juce::File& source : libraryFolder.findChildFiles(juce::File::findDirectories, false, "*"))
    {
        const std::string id = helper.idOfMivoAmpInPack(source.getFullPathName().toStdString());
        const std::string categoryFolder = getCategoryPath(id);
        // A folder whose id belongs to no category is passed over, and an id that is no plain file
        // name must not become part of the target path.
        if (categoryFolder.empty() || !vlm::files::isSafeFileName(id))
            continue;
        const std::string target = ProductHelper::pathConcatV2(library, {categoryFolder, id});
        if (!vlm::files::pathIsInside(library, target))
        {
            VLM_LOG(kVlmLogError, "first-generation amp %s has no folder in the library; not copied", id.c_str());
            continue;
        }
        // An existing target is left as it is, so running the migration again doesn't overwrite an
        // amp changed since.
        if (ProductHelper::fileExistsAtPath(target))
            continue;
        ProductHelper::createDirectoryAtPath(target);
        source.copyDirectoryTo(juce::File(juce::String::fromUTF8(target.c_str())));
        ProductHelper::createFileAtPath(ProductHelper::pathConcat(target, Amp2Model::kCustomTag));
    }
    return true;
}
