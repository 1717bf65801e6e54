/*
 * Converts the signal-path parts of a preset document to and from their binary bodies. Blocks and
 * the noise gate share one parameter format: appendParameterRecords writes it, readParameters
 * reads it, and the caller keeps the count in a one-byte field of its own record head. Decoders
 * build their values aside and store them in the document only after the last read has succeeded,
 * so a failed section leaves the document as it was.
 */
#include "PresetSectionBodies.h"

#include "DeviceIdTables.h"
#include "PresetByteWriters.h"
#include "PresetJsonKinds.h"

#include <algorithm>

namespace vlmhw
{
namespace
{
// Arrays are cut here on writing, which bounds a parameter record.
constexpr Json::ArrayIndex kMaxArrayElements = 512;
// A record's parameter count is one byte; a longer list is left out whole, as 256 would be stored
// as 0.
constexpr Json::ArrayIndex kMaxRecordEntries = 255;
// The tone-matching filter is read back at its full length.
constexpr size_t kToneMatchingTaps = 2048;

const Json::Value& sigPathOf(const Json::Value& document)
{
    return memberOf(document, "sigPath");
}

// A value that is not a number becomes 0, so the element count in the record still holds.
float numberAsFloat(const Json::Value& value)
{
    return value.isNumeric() ? toNearestFloat(value.asDouble()) : 0.0f;
}

// Parameter records for the entries that have both "id" and "value";
// returns how many were written.
unsigned int appendParameterRecords(std::vector<unsigned char>& out, const Json::Value& params)
{
    // An empty object passes as no parameters; one with members throws.
    if (params.isObject() && params.size() > 0)
        throw PresetJsonKindError("parameters are not a list");
    if (!params.isArray())
        return 0;
    unsigned int written = 0;
    for (const Json::Value& entry : params)
    {
        if (!hasMember(entry, "id") || !hasMember(entry, "value"))
            continue;
        // Only the low byte travels: 300 is written as 44.
        const unsigned int id = readUInt(entry["id"]) & 0xFFu;
        const Json::Value& value = entry["value"];
        const Json::ArrayIndex elements = value.isArray() || value.isObject() ? value.size() : 0;
        const Json::ArrayIndex kept = std::min(elements, kMaxArrayElements);
        // Written low byte first: 512 elements give 2048, stored as 0x00 0x08. A plain number has
        // length 0 although one float follows, so a reader must go by the array flag first.
        const unsigned int byteLength = 4 * kept;
        out.push_back(static_cast<unsigned char>(id));
        out.push_back(value.isArray() ? 1 : 0);
        out.push_back(static_cast<unsigned char>(byteLength & 0xFF));
        out.push_back(static_cast<unsigned char>(byteLength >> 8));
        if (value.isArray())
        {
            for (Json::ArrayIndex i = 0; i < kept; ++i)
                out << numberAsFloat(value[i]);
        }
        else
        {
            out << numberAsFloat(value);
        }
        ++written;
    }
    return written;
}

// Each record starts with a word that holds the id in bits 0 to 7, the array flag in 8 to 15 and
// the byte length in 16 to 31. The length is used only when the flag is 1; otherwise exactly one
// float is read.
bool readParameters(PresetBinaryContentInStreamWrapper& in, unsigned int count, bool fillToneMatching,
                    Json::Value& params)
{
    params = Json::Value(Json::arrayValue);
    for (unsigned int p = 0; p < count; ++p)
    {
        uint32_t head = 0;
        if (!in.ReadU32(head))
            return false;
        Json::Value parameter(Json::objectValue);
        parameter["id"] = static_cast<int>(head & 0xFF);
        if (((head >> 8) & 0xFF) == 1)
        {
            if ((head & 0x30000u) != 0) // a byte length that is not whole floats
                return false;
            // Shifting by 18 drops the id and the flag and divides the length by 4: 2048 bytes
            // give 512 floats.
            const size_t floats = head >> 18;
            // Tested before the loop, which can then ignore the result of ReadF32.
            if (in.Remaining() / 4 < floats)
                return false;
            Json::Value values(Json::arrayValue);
            for (size_t i = 0; i < floats; ++i)
            {
                float element = 0.0f;
                in.ReadF32(element);
                values.append(finiteOrZero(element));
            }
            // Writing keeps at most 512 taps; after that many, the remaining 1536 are filled with
            // zeros.
            if (fillToneMatching)
                for (size_t i = floats; i < kToneMatchingTaps; ++i)
                    values.append(0.0);
            parameter["value"] = std::move(values);
        }
        else
        {
            float single = 0.0f;
            if (!in.ReadF32(single))
                return false;
            parameter["value"] = finiteOrZero(single);
        }
        params.append(std::move(parameter));
    }
    return true;
}

Json::Value decodedBlock(const std::string& id, bool active, Json::Value params)
{
    Json::Value block(Json::objectValue);
    // The record holds neither a name nor a selection, so both get fixed values; "selected" is a
    // text, not a boolean.
    block["name"] = "Untitled";
    block["id"] = id;
    block["selected"] = "false";
    block["isActive"] = active;
    block["params"] = std::move(params);
    return block;
}
} // namespace

std::vector<unsigned char> EncodeBlocksBody(const Json::Value& document)
{
    const Json::Value& items = memberOf(memberOf(sigPathOf(document), "blocks"), "items");
    if (!items.isNull() && !items.isArray())
        throw PresetJsonKindError("block items are not a list");

    const StringToIdTable& blockTypes = GetFxStringToIdTable();
    std::vector<unsigned char> records;
    uint32_t written = 0;
    for (const Json::Value& item : items)
    {
        if (!hasMember(item, "id"))
            continue;
        // An unknown id drops just this item, but an id that is an array or object throws and ends
        // the whole encoding.
        const auto type = blockTypes.find(readText(item["id"]));
        if (type == blockTypes.end() || !item.isMember("isActive") || !item.isMember("params"))
            continue;
        const Json::Value& params = item["params"];
        if (params.size() > kMaxRecordEntries)
            continue;
        const bool active = readBool(item["isActive"]);
        const size_t head = records.size();
        records.insert(records.end(),
                       {static_cast<unsigned char>(type->second), static_cast<unsigned char>(active ? 1 : 0), 0, 0});
        // The count is known only once the records are appended, so it replaces the 0 written
        // above. C++17 evaluates the right side first, so the index is applied after the vector
        // may have moved its storage.
        records[head + 2] = static_cast<unsigned char>(appendParameterRecords(records, params));
        ++written;
    }
    std::vector<unsigned char> body;
    body << written;
    body.insert(body.end(), records.begin(), records.end());
    return body;
}

bool DecodeBlocksBody(PresetBinaryContentInStreamWrapper& in, Json::Value& document)
{
    int32_t count = 0;
    if (!in.ReadI32(count))
        return false;
    const IdToStringTable& blockIds = GetFxIdToStringTable();
    Json::Value items(Json::arrayValue);
    // A count of 0 or below reads no block and leaves an empty list.
    for (int32_t b = 0; b < count; ++b)
    {
        uint32_t head = 0;
        if (!in.ReadU32(head))
            return false;
        const int type = static_cast<int>(head & 0xFF);
        const bool active = ((head >> 8) & 0xFF) != 0;
        const unsigned int parameterCount = (head >> 16) & 0xFF;
        Json::Value params;
        if (!readParameters(in, parameterCount, type == FX_TONE_MATCHING, params))
            return false;
        // Blocks this program does not know are read past and dropped.
        const auto id = blockIds.find(type);
        if (id != blockIds.end())
            items.append(decodedBlock(id->second, active, std::move(params)));
    }
    document["sigPath"]["blocks"]["items"] = std::move(items);
    return true;
}

std::optional<MetronomeSettings> ReadMetronome(const Json::Value& document)
{
    const Json::Value& metronome = memberOf(sigPathOf(document), "metronome");
    // isInt also accepts a real without a fraction: 120.0 passes, 120.5 does not.
    if (!metronome.isObject() || !metronome["bpm"].isInt() || !metronome["isActive"].isBool())
        return std::nullopt;
    return MetronomeSettings{metronome["bpm"].asInt(), metronome["isActive"].asBool()};
}

void WriteMetronome(Json::Value& document, int32_t bpm, uint32_t active)
{
    Json::Value metronome(Json::objectValue);
    metronome["bpm"] = bpm;
    metronome["isActive"] = active != 0;
    document["sigPath"]["metronome"] = std::move(metronome);
}

std::vector<unsigned char> EncodeNoisegateRecord(const Json::Value& document)
{
    const Json::Value& noisegate = memberOf(sigPathOf(document), "noisegate");
    // The active flag must be a real boolean here, whereas EncodeBlocksBody also takes a number or
    // null.
    if (!noisegate.isObject() || !noisegate["params"].isArray() || noisegate["params"].size() > kMaxRecordEntries
        || !noisegate["isActive"].isBool())
        return {};
    std::vector<unsigned char> record{0, static_cast<unsigned char>(noisegate["isActive"].asBool() ? 1 : 0), 0, 0};
    record[2] = static_cast<unsigned char>(appendParameterRecords(record, noisegate["params"]));
    return record;
}

bool DecodeNoisegateParameters(PresetBinaryContentInStreamWrapper& in, uint8_t activeByte, uint8_t count,
                               Json::Value& document)
{
    Json::Value params;
    if (!readParameters(in, count, false, params))
        return false;
    // Only 1 means active here, while a block's flag counts as set for any value but 0.
    document["sigPath"]["noisegate"] = decodedBlock("", activeByte == 1, std::move(params));
    return true;
}

std::vector<unsigned char> EncodeIrLoaderBody(const Json::Value& document)
{
    const Json::Value& misc = memberOf(sigPathOf(document), "misc");
    if (!misc.isObject() || !misc["irloader"].isObject() || !misc["irloader"]["value"].isString())
        return {};
    const std::string text = misc["irloader"]["value"].asString();
    std::vector<unsigned char> body;
    // An empty text still gives a body of four zero bytes; DecodeIrLoaderBody then adds no member
    // for it.
    body << static_cast<uint32_t>(text.size());
    body.insert(body.end(), text.begin(), text.end());
    return body;
}

bool DecodeIrLoaderBody(PresetBinaryContentInStreamWrapper& in, Json::Value& document)
{
    uint32_t length = 0;
    std::string text;
    if (!in.ReadU32(length) || !in.ReadText(length, text))
        return false;
    if (length == 0)
        return true;
    Json::Value item(Json::objectValue);
    item["value"] = text;
    document["sigPath"]["misc"]["irloader"] = std::move(item);
    return true;
}
} // namespace vlmhw
