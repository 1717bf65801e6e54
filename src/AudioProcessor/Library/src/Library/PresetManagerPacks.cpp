// Amp pack files into the "custom" category, and the first product
// generation's amps into their category folders.
#include "Library/PresetManager.h"

#include "Library/AmpPackLines.h"

#include "Files/PathGuard.h"
#include "Files/SafeNames.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "VlmModel/Amp2Base64.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/DocumentText.h"

#include <juce_core/juce_core.h>

#include <filesystem>

namespace
{
const char* const kCustomCategory = "custom";

// Decodes a picture member into the file; absent or null writes nothing.
void writePicture(const Json::Value& record, const char* key, const std::string& path)
{
    const Json::Value& picture = record[key];
    if (picture.isNull())
        return;
    if (!picture.isString())
    {
        VLM_LOG(kVlmLogError, "pack record's %s is no base64 text; not written", key);
        return;
    }
    const std::vector<unsigned char> bytes = amp2_base64_decode(picture.asString());
    ProductHelper::writeDataToFile(bytes.data(), static_cast<unsigned long>(bytes.size()), path);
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
std::string displayNameOf(const Json::Value& meta)
{
    return meta.isObject() && meta["displayName"].isString() ? meta["displayName"].asString() : std::string();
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

bool PresetManager::importPack(std::string path, std::vector<ImportedAmp>* imported)
{
    const LibraryGuard guard(_libraryLock);
    if (!juce::File(juce::String::fromUTF8(path.c_str())).existsAsFile())
    {
        VLM_LOG(kVlmLogError, "Amp pack file not exist");
        return false;
    }
    const std::vector<std::string> lines = vlm::library::splitPackLines(ProductHelper::dataWithContentsOfFile(path));
    if (lines.empty() || lines[0] != vlm::library::kPackStartMarker)
    {
        VLM_LOG(kVlmLogError, "Not a valid pack: %s", lines.empty() ? "" : lines[0].c_str());
        return false;
    }
    if (lines.size() < 3)
        return true;

    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    const std::string customFolder = getC2CPath(kCustomCategory);
    if (customFolder.empty())
    {
        VLM_LOG(kVlmLogError, "the library has no \"custom\" category; pack not imported");
        return false;
    }
    for (std::size_t s = 0; s + 3 <= lines.size(); s += 3)
    {
        const int start = static_cast<int>(s);
        if (lines[s] != vlm::library::kPackStartMarker)
        {
            VLM_LOG(kVlmLogError, "Not a valid preset start: %s %d", lines[s].c_str(), start);
            return false;
        }
        Json::Value record;
        if (!readPackRecord(lines[s + 1], record))
        {
            VLM_LOG(kVlmLogError, "broken pack json data %d", start);
            return false;
        }
        // Checked before anything is written: a broken group leaves no folder.
        if (lines[s + 2] != vlm::library::kPackEndMarker)
        {
            VLM_LOG(kVlmLogError, "Not a valid preset end: %s %d", lines[s + 2].c_str(), start);
            return false;
        }
        // An id the library has already (one of the player's amps, a factory
        // amp's) would hide the pack's amp or the library's: a new one.
        const std::string packId = record["ampId"].asString();
        const bool newId = ampIdIsTaken(packId);
        const std::string id = newId ? ProductHelper::getUUID() : packId;
        if (newId)
            VLM_LOG(kVlmLogLog, "Amp %s already exist, imported as %s", packId.c_str(), id.c_str());
        const std::string folder = ProductHelper::pathConcatV2(helper.docGlobalPresets(), {customFolder, id});
        if (!vlm::files::pathIsInside(helper.docGlobalPresets(), folder))
        {
            VLM_LOG(kVlmLogError, "broken pack json data %d", start);
            return false;
        }
        Json::Value meta = record["ampMeta"];
        if (meta.isObject())
            meta["id"] = id;
        ProductHelper::createDirectoryAtPath(folder);
        ProductHelper::writeJsonToFile(record["ampData"], ProductHelper::pathConcat(folder, "data.json"));
        ProductHelper::writeJsonToFile(record["ampPanel"], ProductHelper::pathConcat(folder, "template.json"));
        ProductHelper::writeJsonToFile(meta, ProductHelper::pathConcat(folder, "meta.json"));
        writePicture(record, "ampIcon", ProductHelper::pathConcat(folder, "icon.png"));
        writePicture(record, "ampBg", ProductHelper::pathConcat(folder, "background.png"));
        ProductHelper::createFileAtPath(ProductHelper::pathConcat(folder, Amp2Model::kCustomTag));
        _presetList.insertToCategory(kCustomCategory, id, -1);
        if (imported != nullptr)
            imported->push_back({id, displayNameOf(meta), newId});
    }
    return true;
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
