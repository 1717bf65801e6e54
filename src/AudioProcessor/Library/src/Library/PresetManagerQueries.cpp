// What the page asks about stored amps and the current amp, and the kept
// block data for reverting one block's edits.
#include "Library/PresetManager.h"

#include "Library/StoredJson.h"

#include "Files/SafeNames.h"

#include "DeviceContext.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "Helper/MivoAmp2Helper.h"
#include "Helper/UserSettingFile.h"
#include "Log/VlmLog.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/DocumentText.h"
#include "VlmModel/PanelModel.h"
#include "VlmModel/SigPathModel.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace
{
// The folder of the factory amps, under the amp library.
const char* const kFactoryCategoryFolder = "F07AFD06-F511-11E7-8C3F-9A214CF0";
// The stems serve twice in getAmpData(ampId): with ".json" added they name the file in the amp's
// folder, and bare they are the keys of the answer.
const char* const kStoredDocuments[] = {"data", "template", "meta"};

// A tag is an entry of that name in the amp's folder. Only its presence counts; its content is not
// read.
bool hasTag(const std::string& folder, const std::string& tag)
{
    return ProductHelper::fileExistsAtPath(ProductHelper::pathConcat(folder, tag));
}

// Passes a folder that has neither tag, so one tag is enough to keep an amp out of the factory
// list.
class NotCustomAndDownload : public PresetManager::AmpsFilterProc
{
public:
    bool operator()(std::string folder) override
    {
        return !hasTag(folder, Amp2Model::kCustomTag) && !hasTag(folder, Amp2Model::kDownloadTag);
    }
};

// The exact opposite of NotCustomAndDownload: each folder passes one of the two filters and fails
// the other.
class CustomOrDownload : public PresetManager::AmpsFilterProc
{
public:
    bool operator()(std::string folder) override
    {
        return hasTag(folder, Amp2Model::kCustomTag) || hasTag(folder, Amp2Model::kDownloadTag);
    }
};

class Download : public PresetManager::AmpsFilterProc
{
public:
    bool operator()(std::string folder) override { return hasTag(folder, Amp2Model::kDownloadTag); }
};

// The items of "sigPath"/"blocks"/"items" of an amp document.
const Json::Value& chainItems(const Json::Value& document)
{
    // Static, because the function answers with a reference. The other answer points into the
    // caller's document, so that document must outlive the loop over the items.
    static const Json::Value none(Json::arrayValue);
    // Each level is checked before the next is indexed: jsoncpp refuses a string key on a value
    // that is neither an object nor null. A missing member reads as null and ends here too.
    if (!document.isObject() || !document["sigPath"].isObject() || !document["sigPath"]["blocks"].isObject())
        return none;
    return vlm::library::elementsOf(document["sigPath"]["blocks"]["items"]);
}

// The type is tested before asString, which throws for an array or object, so a malformed item
// simply does not match.
bool isBlockWithId(const Json::Value& item, const std::string& blockId)
{
    return item.isObject() && item["id"].isString() && item["id"].asString() == blockId;
}

// The parameter-0 entries of a block's stored "params".
template <typename Visit>
void forEachParameterZero(const Json::Value& block, Visit visit)
{
    if (!block.isObject())
        return;
    // The visitor runs once for each entry with id 0, so callers must cope with no call and with
    // several.
    for (const Json::Value& param : vlm::library::elementsOf(block["params"]))
        if (param.isObject() && vlm::library::intOf(param["id"]) == 0)
            visit(param["value"]);
}
} // namespace

// ---- stored amps ----

Json::Value PresetManager::getAmpData(std::string ampId)
{
    const LibraryGuard guard(_libraryLock);
    Json::Value result(Json::objectValue);
    const std::string folder = ampFolder(ampId);
    // An amp without a folder gives an empty object, not null.
    if (folder.empty())
        return result;
    for (const char* name : kStoredDocuments)
    {
        Json::Value document;
        // A document that cannot be parsed leaves its key out, so callers must test for the key
        // and not count on all three.
        if (parseDocumentFile(ProductHelper::pathConcat(folder, std::string(name) + ".json"), document))
            result[name] = document;
    }
    return result;
}

// Builds the answer for the open amp. A remote amp comes from the device's preset list; for a
// local one "data" and "template" are serialized from memory, so unsaved edits are included, and
// only "meta" starts from disk.
Json::Value PresetManager::getAmpData()
{
    const LibraryGuard guard(_libraryLock);
    Amp2Model& amp = currentAmp();
    if (amp.getBool("is_remote"))
    {
        const std::shared_ptr<DeviceContext> context = VlmDeviceManager::GetDeviceContext();
        if (!VlmDeviceManager::IsDeviceConnecting(context))
            return Json::Value(Json::objectValue);
        const int slot = context->ToSlotIndex(amp.getInt("type"), amp.getInt("model"));
        // The context copies its cached list under the device-state mutex.
        const std::vector<Json::Value> presets = context->GetPresetList();
        // The slot is checked against the list just copied: with 4 presets, slots 0 to 3 are
        // answered, while -1 or 4 gives an empty object.
        if (slot < 0 || slot >= static_cast<int>(presets.size()))
            return Json::Value(Json::objectValue);
        return presets[static_cast<std::size_t>(slot)];
    }

    // An amp the library does not list (deleted while open) has no meta.json
    // of its own: its record stands in, so its changes still show.
    Json::Value meta;
    const std::string folder = _presetList.knowsAmp(amp.getAmpId()) ? ampFolder(amp.getAmpId()) : std::string();
    if (folder.empty() || !parseDocumentFile(ProductHelper::pathConcat(folder, "meta.json"), meta) ||
        !meta.isObject())
    {
        meta = Json::Value(Json::objectValue);
        meta["id"] = amp.getAmpId();
        meta["version"] = Amp2Model::kWrittenVersion;
    }
    // Set after either source of meta, so the open amp's current name replaces a stored one.
    meta["displayName"] = amp.getStr("ampName");
    Json::Value result(Json::objectValue);
    result["data"] = amp.serializeToJson();
    result["template"] = amp.panel()->serializeToJson();
    result["meta"] = meta;
    return result;
}

// Answers the ids of the active blocks in chain order, joined by commas, with parameter 0 added
// for the two cab blocks. An empty string means no block is active.
std::string PresetManager::getActiveBlocks()
{
    const LibraryGuard guard(_libraryLock);
    const SigPathModel& chain = *currentAmp().sigPath();
    std::string result;
    for (int i = 0; i < chain.blockCount(); ++i)
    {
        const BlockModel* block = chain.nthBlock(i);
        if (block == nullptr || !block->getBool("isActive"))
            continue;
        std::string name = block->getStr("id");
        // For these two ids the value of parameter 0 is part of the name: a value of 3 turns
        // "mivo.cab2" into "mivo.cab2(3.000000)". Without such a parameter the bare id stays.
        if (name == "mivo.cab2" || name == "mivo.cab2celestion")
        {
            const std::string id = name;
            // The name is rebuilt from the untouched id on each call, so with several parameter-0
            // entries the last one wins and the suffixes do not pile up.
            forEachParameterZero(block->serializeToJson(), [&](const Json::Value& value) {
                char text[64];
                // asDouble throws on values it cannot convert, hence the numeric test; a
                // non-numeric value is written as (0.000000).
                std::snprintf(text, sizeof text, "(%f)", value.isNumeric() ? value.asDouble() : 0.0);
                name = id + text;
            });
        }
        if (!result.empty())
            result += ",";
        result += name;
    }
    return result;
}

// Collects the ids of the amps whose folders the filter accepts. Only direct subfolders of the
// factory category in the library are searched, and the order is the one findChildFiles delivers.
Json::Value PresetManager::getAmpsIf(AmpsFilterProc& filter)
{
    Json::Value result(Json::arrayValue);
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    const juce::File factory(juce::String(ProductHelper::pathConcat(helper.docGlobalPresets(), kFactoryCategoryFolder)));
    for (const juce::File& folder : factory.findChildFiles(juce::File::findDirectories, false, "*"))
    {
        const std::string path = folder.getFullPathName().toStdString();
        const std::string id = helper.idOfMivoAmpInPack(path);
        // A folder that yields no amp id is dropped before the filter sees it.
        if (!id.empty() && filter(path))
            result.append(id);
    }
    return result;
}

// Works in two passes: the factory category through getAmpsIf, then the other shipped categories.
// The bundle only supplies category and pack names there; ids and tags are read from the library's
// copy.
Json::Value PresetManager::getFactoryDefaultAmps()
{
    NotCustomAndDownload filter;
    Json::Value result = getAmpsIf(filter);
    // Shipped amps filed elsewhere (the default amp lies in "Clean"), as
    // the library holds them.
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    const juce::File shipped(juce::String(helper.bundleFactoryDefaultAmps()));
    for (const juce::File& category : shipped.findChildFiles(juce::File::findDirectories, false, "*"))
    {
        // This category was already covered by getAmpsIf above.
        if (category.getFileName() == kFactoryCategoryFolder)
            continue;
        for (const juce::File& pack : category.findChildFiles(juce::File::findDirectories, false, "*"))
        {
            const std::string folder = ProductHelper::pathConcatV2(
                helper.docGlobalPresets(), {category.getFileName().toStdString(), pack.getFileName().toStdString()});
            // A shipped pack that has no folder in the library gets an empty id and is left out.
            const std::string id = juce::File(juce::String(folder)).isDirectory() ? helper.idOfMivoAmpInPack(folder) : "";
            // The same filter applies as in the first pass, and the search through the result
            // keeps an id from being listed twice.
            if (!id.empty() && filter(folder)
                && std::find(result.begin(), result.end(), Json::Value(id)) == result.end())
                result.append(id);
        }
    }
    return result;
}

// Looks in the shipped bundle, not in the library, for a pack folder named exactly like the id.
// The answer therefore does not depend on what the library holds now.
bool PresetManager::isFactoryAmp(const std::string& ampId)
{
    // The id becomes a path component below, and getChildFile would follow ".." or an absolute
    // path, so an id that fails the name check is refused first.
    if (!vlm::files::isSafeFileName(ampId))
        return false;
    const juce::File shipped(juce::String(MivoAmp2HelperInstance().bundleFactoryDefaultAmps()));
    for (const juce::File& category : shipped.findChildFiles(juce::File::findDirectories, false, "*"))
        if (category.getChildFile(juce::String(ampId)).isDirectory())
            return true;
    return false;
}

// Downloaded amps are included, so every id of getDownloadAmps meets this filter as well.
Json::Value PresetManager::getCustomAmps()
{
    CustomOrDownload filter;
    return getAmpsIf(filter);
}

Json::Value PresetManager::getDownloadAmps()
{
    Download filter;
    return getAmpsIf(filter);
}

// True when the stored data.json has a tone matching block whose parameter 0 holds at least one
// non-zero number: [0, 0, 0.5] counts as match data, while [0, 0] or an empty array does not.
// Unsaved edits of the open amp are not seen.
bool PresetManager::hasAmpMatchData(std::string ampId)
{
    const LibraryGuard guard(_libraryLock);
    const std::string folder = ampFolder(ampId);
    Json::Value data;
    if (folder.empty() || !parseDocumentFile(ProductHelper::pathConcat(folder, "data.json"), data))
        return false;
    bool found = false;
    for (const Json::Value& item : chainItems(data))
    {
        if (!isBlockWithId(item, "mivo.toneMatching"))
            continue;
        forEachParameterZero(item, [&](const Json::Value& value) {
            for (const Json::Value& element : vlm::library::elementsOf(value))
            {
                const std::optional<float> sample = vlm::library::floatOf(element);
                // A NaN compares unequal to 0 as well.
                if (sample.has_value() && !(*sample == 0.0f))
                    found = true;
            }
        });
        // The visitor cannot return from the outer function, so it sets the flag and the search
        // stops here, after the whole block.
        if (found)
            return true;
    }
    return false;
}

// Asking changes the state: the call that answers true also stores the message as shown. The lock
// covers both the read and the write, so two callers holding it in turn do not both act on the old
// entry.
bool PresetManager::isFirstTimeShowHWSync()
{
    const LibraryGuard guard(_libraryLock);
    const std::string path = MivoAmp2HelperInstance().userSettingFilePath();
    if (ProductHelper::fileExistsAtPath(path) && vlm::usersetting::alreadyShowHWSyncMsg())
        return false;
    // A missing, unreadable or false entry: shown now, and stored as shown.
    vlm::usersetting::setAlreadyShowHWSyncMsg(true);
    return true;
}

// ---- kept block data ----

bool PresetManager::keepBlockData(std::string blockId)
{
    const LibraryGuard guard(_libraryLock);
    const Json::Value document = currentAmp().serializeToJson();
    for (const Json::Value& item : chainItems(document))
    {
        if (!isBlockWithId(item, blockId))
            continue;
        // Stores a copy, as the item dies with the local document. An earlier copy under this id
        // is replaced. The key is the block id alone and does not say which amp the block came
        // from.
        _mapBlocks[blockId] = item;
        return true;
    }
    return false;
}

bool PresetManager::findMapBLocks(std::string blockId)
{
    const LibraryGuard guard(_libraryLock);
    return _mapBlocks.count(blockId) != 0;
}

// Reverts through the whole amp: the current document is serialized, the one block swapped for its
// kept copy, and the result loaded back. Edits to other blocks survive because the document is
// taken fresh. The kept copy stays for further reverts.
bool PresetManager::revertBlockData(std::string blockId)
{
    const LibraryGuard guard(_libraryLock);
    const auto kept = _mapBlocks.find(blockId);
    if (kept == _mapBlocks.end())
        return false;
    Amp2Model& amp = currentAmp();
    Json::Value document = amp.serializeToJson();
    // This check must come before the loop: the non-const [] used there would insert missing
    // members, or fail on values of another type.
    if (chainItems(document).empty())
        return false;
    for (Json::Value& item : document["sigPath"]["blocks"]["items"])
    {
        if (!isBlockWithId(item, blockId))
            continue;
        item = kept->second;
        amp.deserializeJson(document);
        return true;
    }
    return false;
}

// Unlike revertBlockData, loads the kept copy straight into the live block and leaves the rest of
// the amp alone. It fails when nothing was kept or the current chain has no such block.
bool PresetManager::revertOneBlockData(std::string blockId)
{
    const LibraryGuard guard(_libraryLock);
    const auto kept = _mapBlocks.find(blockId);
    if (kept == _mapBlocks.end())
        return false;
    BlockModel* block = currentAmp().sigPath()->block(blockId);
    if (block == nullptr)
        return false;
    block->deserializeJson(kept->second);
    return true;
}
