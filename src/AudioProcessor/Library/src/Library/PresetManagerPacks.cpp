// Amp pack files into the "custom" category, and the first product
// generation's amps into their category folders.
#include "Library/PresetManager.h"

#include "Library/AmpPackLines.h"
#include "Library/AmpPackRecord.h"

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
#include <filesystem>
#include <fstream>

namespace
{
// Every pack amp is filed here.
const char* const kPackCategory = "custom";
// The time between two writes of the category list while a pack is filed:
// a pack of thousands would otherwise write the whole list once per amp.
// Folders filed but not yet in the file when the program ends are listed at
// the next start.
constexpr std::chrono::seconds kListWriteEvery{2};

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
    const std::vector<unsigned char> bytes = amp2_base64_decode(line);
    const std::string text(bytes.begin(), bytes.end());
    return parseDocumentText(text, record) && record.isObject() && record["ampId"].isString() &&
           vlm::files::isUpperCaseUuid(record["ampId"].asString());
}
} // namespace

bool PresetManager::ampIdIsTaken(const std::string& ampId)
{
    if (_presetList.knowsAmp(ampId) || isFactoryAmp(ampId))
        return true;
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

bool PresetManager::filePackAmp(const Json::Value& record, std::vector<ImportedAmp>& imported)
{
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    const std::string packId = record["ampId"].asString();
    std::string id;
    std::string folder;
    bool newId = false;
    {
        const LibraryGuard guard(_libraryLock);
        const std::string customFolder = getC2CPath(kPackCategory);
        if (customFolder.empty())
        {
            VLM_LOG(kVlmLogError, "the library has no \"custom\" category; pack not imported");
            return false;
        }
        // An id the library has already (one of the player's amps, a factory
        // amp's) would hide the pack's amp or the library's: a new one.
        newId = ampIdIsTaken(packId);
        id = newId ? ProductHelper::getUUID() : packId;
        if (newId)
            VLM_LOG(kVlmLogLog, "Amp %s already exist, imported as %s", packId.c_str(), id.c_str());
        folder = ProductHelper::pathConcatV2(helper.docGlobalPresets(), {customFolder, id});
        if (!vlm::files::pathIsInside(helper.docGlobalPresets(), folder))
        {
            VLM_LOG(kVlmLogError, "pack amp %s has no folder in the library", id.c_str());
            return false;
        }
        // From here the folder holds the id: the files are written without
        // the lock, and the amp is listed once they are all there.
        ProductHelper::createDirectoryAtPath(folder);
    }
    Json::Value meta = record["ampMeta"];
    meta["id"] = id;
    ProductHelper::writeJsonToFile(record["ampData"], ProductHelper::pathConcat(folder, "data.json"));
    ProductHelper::writeJsonToFile(record["ampPanel"], ProductHelper::pathConcat(folder, "template.json"));
    ProductHelper::writeJsonToFile(meta, ProductHelper::pathConcat(folder, "meta.json"));
    writePicture(vlm::library::packPicture(record, "ampIcon"), ProductHelper::pathConcat(folder, "icon.png"));
    writePicture(vlm::library::packPicture(record, "ampBg"), ProductHelper::pathConcat(folder, "background.png"));
    ProductHelper::createFileAtPath(ProductHelper::pathConcat(folder, Amp2Model::kCustomTag));
    {
        const LibraryGuard guard(_libraryLock);
        _presetList.insertToCategory(kPackCategory, id, -1, false);
    }
    imported.push_back({id, vlm::library::packRecordName(record), newId});
    return true;
}

bool PresetManager::importPack(std::string path, std::vector<ImportedAmp>* imported)
{
    PackImport run;
    const bool read = importPack(path, run);
    if (imported != nullptr)
        imported->insert(imported->end(), run.imported.begin(), run.imported.end());
    return read;
}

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
    run.bytesTotal = static_cast<std::uint64_t>(std::max<juce::int64>(file.getSize(), 0));
    vlm::library::PackLineReader lines(in);
    std::string start;
    if (!lines.next(start) || start != vlm::library::kPackStartMarker)
    {
        VLM_LOG(kVlmLogError, "Not a valid pack: %s", start.c_str());
        return false;
    }
    std::size_t unlisted = 0;
    auto listWritten = std::chrono::steady_clock::now();
    const auto writeList = [&] {
        if (unlisted == 0)
            return;
        const LibraryGuard guard(_libraryLock);
        _presetList.saveToFileSystem();
        unlisted = 0;
        listWritten = std::chrono::steady_clock::now();
    };
    bool whole = true;
    std::string body;
    std::string end;
    // A group is read only when its three lines are there: a partial one at the end is ignored.
    for (int s = 0; lines.next(body) && lines.next(end); s += 3)
    {
        if (run.stopRequested && run.stopRequested())
        {
            VLM_LOG(kVlmLogLog, "pack import stopped after %d amps", static_cast<int>(run.imported.size()));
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
        if (!readPackRecord(body, record))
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
        body.clear();
        body.shrink_to_fit();
        const std::string refusal = vlm::library::packRecordRefusal(record);
        if (!refusal.empty())
        {
            const std::string name = vlm::library::shownPackName(vlm::library::packRecordName(record));
            VLM_LOG(kVlmLogError, "pack amp \"%s\" not imported: %s", name.c_str(), refusal.c_str());
            run.refused.push_back({name, refusal});
        }
        else if (!filePackAmp(record, run.imported))
        {
            whole = false;
            break;
        }
        else
        {
            ++unlisted;
            if (std::chrono::steady_clock::now() - listWritten >= kListWriteEvery)
                writeList();
        }
        run.bytesRead = lines.bytesRead();
        if (run.onStep)
            run.onStep(run);
        if (!lines.next(start))
            break;
    }
    writeList();
    return whole;
}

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
    for (const juce::File& source : libraryFolder.findChildFiles(juce::File::findDirectories, false, "*"))
    {
        const std::string id = helper.idOfMivoAmpInPack(source.getFullPathName().toStdString());
        const std::string categoryFolder = getCategoryPath(id);
        if (categoryFolder.empty() || !vlm::files::isSafeFileName(id))
            continue;
        const std::string target = ProductHelper::pathConcatV2(library, {categoryFolder, id});
        if (!vlm::files::pathIsInside(library, target))
        {
            VLM_LOG(kVlmLogError, "first-generation amp %s has no folder in the library; not copied", id.c_str());
            continue;
        }
        if (ProductHelper::fileExistsAtPath(target))
            continue;
        ProductHelper::createDirectoryAtPath(target);
        source.copyDirectoryTo(juce::File(juce::String::fromUTF8(target.c_str())));
        ProductHelper::createFileAtPath(ProductHelper::pathConcat(target, Amp2Model::kCustomTag));
    }
    return true;
}
