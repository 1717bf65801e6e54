/*
 * Edits a preset's JSON document around its binary conversion: it drops real-time parameters, and
 * moves the IR loader's file description between its block and the misc section. The functions
 * find blocks through pointers into the document, so changes land in place. A document without the
 * expected structure is left unchanged.
 */
#include "PresetDocumentPreparation.h"

#include "PresetBinaryConverter.h"
#include "PresetJsonKinds.h"

#include <algorithm>

namespace vlmhw
{
namespace
{
constexpr const char* kToneMatchingId = "mivo.toneMatching";
constexpr const char* kIrLoaderId = "mivo.IRLoader";
constexpr const char* kBitDepth = "wavBitDepth";
constexpr const char* kFileName = "wavFileName";
constexpr const char* kSampleRate = "wavSampleRate";

// "sigPath"/"blocks"/"items" when every step has the right kind, else null.
// Looks members up without adding them.
Json::Value* objectMember(Json::Value& value, const char* name)
{
    // Both checks come before the [] below, which would add a missing member as null and fail on a
    // value that is not an object.
    if (!value.isObject() || !value.isMember(name))
        return nullptr;
    return &value[name];
}

// "sigPath"/"blocks"/"items" when every step has the right kind, else null.
Json::Value* blockItems(Json::Value& document)
{
    Json::Value* sigPath = objectMember(document, "sigPath");
    Json::Value* blocks = sigPath == nullptr ? nullptr : objectMember(*sigPath, "blocks");
    Json::Value* items = blocks == nullptr ? nullptr : objectMember(*blocks, "items");
    return items != nullptr && items->isArray() ? items : nullptr;
}

bool hasIdText(const Json::Value& block, const char* id)
{
    // On a const value [] gives null for a missing member, so a block without an id simply does
    // not match.
    return block.isObject() && block["id"].isString() && block["id"].asString() == id;
}

Json::Value* firstIrLoaderBlock(Json::Value& items)
{
    // Later IR loader blocks are neither read nor written.
    for (Json::Value& block : items)
        if (hasIdText(block, kIrLoaderId))
            return &block;
    return nullptr;
}

bool isRealTimeParameter(const Json::Value& parameter)
{
    if (!parameter.isObject() || !parameter.isMember("id"))
        return false;
    const Json::Value& id = parameter["id"];
    // The kind is tested before asInt, which would throw on text. A real 101.0 counts as 101;
    // 101.5 and the text "101" do not.
    return id.isIntegral() && id.isInt() && id.asInt() >= 101 && id.asInt() <= 104;
}

// A member that is absent or null takes its zero value; one of the wrong
// kind makes the whole description unusable.
bool readDescription(const Json::Value& source, int& bitDepth, std::string& fileName, float& sampleRate)
{
    const Json::Value& depth = source[kBitDepth];
    const Json::Value& name = source[kFileName];
    const Json::Value& rate = source[kSampleRate];
    // All three kinds are checked before anything is written, so on false the caller's variables
    // are untouched.
    if ((!depth.isNull() && !isIntNumber(depth)) || (!name.isNull() && !name.isString())
        || (!rate.isNull() && !rate.isNumeric()))
        return false;
    bitDepth = depth.isNull() ? 0 : static_cast<int>(depth.asDouble());
    fileName = name.isNull() ? std::string() : name.asString();
    sampleRate = rate.isNull() ? 0.0f : toNearestFloat(rate.asDouble());
    return true;
}
} // namespace

// Works on its own copy, so the caller's document keeps its parameters unless it was moved in.
Json::Value RemoveRealTimeData(Json::Value document)
{
    Json::Value* items = blockItems(document);
    if (items == nullptr)
        return document;
    for (Json::Value& block : *items)
    {
        Json::Value* params = objectMember(block, "params");
        if (!hasIdText(block, kToneMatchingId) || params == nullptr || !params->isArray())
            continue;
        // Builds a new array in the old order: ids 100, 101, 104, 105 leave 100, 105.
        Json::Value kept(Json::arrayValue);
        for (const Json::Value& parameter : *params)
            if (!isRealTimeParameter(parameter))
                kept.append(parameter);
        *params = std::move(kept);
    }
    return document;
}

void PreProcessMiscData(Json::Value& document)
{
    Json::Value* items = blockItems(document);
    Json::Value* block = items == nullptr ? nullptr : firstIrLoaderBlock(*items);
    // All three members must be there, though each may be null, which readDescription turns into 0
    // or empty text.
    if (block == nullptr || !block->isMember(kBitDepth) || !block->isMember(kFileName) || !block->isMember(kSampleRate))
        return;
    int bitDepth = 0;
    std::string fileName;
    float sampleRate = 0.0f;
    if (!readDescription(*block, bitDepth, fileName, sampleRate))
        return;

    Json::Value description(Json::objectValue);
    description[kBitDepth] = bitDepth;
    description[kFileName] = fileName;
    description[kSampleRate] = static_cast<double>(sampleRate);
    std::string text = description.toStyledString();
    // Only the line breaks of the styled layout go. One inside the file name has already been
    // escaped by the JSON writer and survives.
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());

    Json::Value item(Json::objectValue);
    item["value"] = text;
    // [] creates the section when it is missing. A section of another kind is replaced by an
    // object, while other members of an existing object are kept.
    Json::Value& misc = document["sigPath"][GetMiscSectionName()];
    if (!misc.isObject())
        misc = Json::Value(Json::objectValue);
    misc[GetMiscItemIrLoaderName()] = std::move(item);
}

// The item is the description object itself, with the three wav members, not the wrapper whose
// "value" holds it as text.
void PostProcessMiscData(Json::Value& document, const Json::Value& item)
{
    Json::Value* items = blockItems(document);
    if (items == nullptr || !item.isObject())
        return;
    Json::Value* block = firstIrLoaderBlock(*items);
    // One member is enough here, unlike in PreProcessMiscData. An item with only a file name
    // therefore sets the block's bit depth and sample rate to 0.
    if (block == nullptr || (!item.isMember(kBitDepth) && !item.isMember(kFileName) && !item.isMember(kSampleRate)))
        return;
    int bitDepth = 0;
    std::string fileName;
    float sampleRate = 0.0f;
    if (!readDescription(item, bitDepth, fileName, sampleRate))
        return;
    (*block)[kBitDepth] = bitDepth;
    (*block)[kFileName] = fileName;
    (*block)[kSampleRate] = static_cast<double>(sampleRate);
}
} // namespace vlmhw
