// The data section writer of a head preset: the block records in chain
// order, then the metronome, noise gate, reverb and misc sections.
#include "DeviceIdTables.h"
#include "HeadPresetDataTags.h"
#include "HeadPresetJson.h"
#include "HeadPresetLayout.h"
#include "PresetBinaryConverter.h"
#include "PresetDocumentPreparation.h"
#include "PresetJsonKinds.h"
#include "VlmBinaryPresetConverterHead.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace vlmhw
{
namespace
{
constexpr Json::ArrayIndex kMaxListElements = 512;
// P is one byte: a record with more values could not be read back.
constexpr size_t kMaxRecordValues = 255;
constexpr int kToneMatchingFilterId = 0;
constexpr int kToneMatchingCommandId = 100;

// Sorts every block's parameters by id and keeps of each only "id" and
// "value" (a missing value becomes null and is written as 0.0).
void CorrectParameterOrder(Json::Value& document)
{
    if (!memberOf(memberOf(memberOf(document, "sigPath"), "blocks"), "items").isArray())
        return;
    Json::Value& items = document["sigPath"]["blocks"]["items"];
    for (Json::Value& block : items)
    {
        if (!block.isObject())
            continue; // not a block; the record writer leaves it out
        const Json::Value& params = memberOf(block, "params");
        if (!params.isNull() && !params.isArray())
            throw PresetJsonKindError("parameters are not a list");
        std::vector<std::pair<int, Json::Value>> pairs;
        for (const Json::Value& entry : params)
            pairs.emplace_back(readInt(memberOf(entry, "id")), memberOf(entry, "value"));
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto& left, const auto& right) { return left.first < right.first; });
        Json::Value sorted(Json::arrayValue);
        for (auto& [id, value] : pairs)
        {
            Json::Value entry(Json::objectValue);
            entry["id"] = id;
            entry["value"] = std::move(value);
            sorted.append(std::move(entry));
        }
        block["params"] = std::move(sorted);
    }
}

struct ParameterValue
{
    int id = 0;
    Json::Value value;
};

std::vector<ParameterValue> writableEntries(const Json::Value& params)
{
    if (!params.isNull() && !params.isArray())
        throw PresetJsonKindError("parameters are not a list");
    std::vector<ParameterValue> entries;
    for (const Json::Value& entry : params)
        if (hasMember(entry, "id") && hasMember(entry, "value"))
            entries.push_back({readInt(entry["id"]), entry["value"]});
    return entries;
}

// The reader takes the filter list first, then parameter 100, then the
// others: the tone-matching record is written in that order. A missing
// parameter 100 is written as 0.0, a missing filter as an empty list and a
// filter that is not a list as a list of its one value, so that the record
// always reads back.
std::vector<Json::Value> RefineParameterOrderForToneMatching(const std::vector<ParameterValue>& entries)
{
    std::optional<Json::Value> filter;
    std::optional<Json::Value> command;
    std::vector<Json::Value> others;
    for (const ParameterValue& entry : entries)
    {
        if (entry.id == kToneMatchingFilterId && !filter)
            filter = entry.value;
        else if (entry.id == kToneMatchingCommandId && !command)
            command = entry.value;
        else
            others.push_back(entry.value.isArray() ? Json::Value() : entry.value);
    }
    Json::Value list(Json::arrayValue);
    if (filter && filter->isArray())
        list = *filter;
    else if (filter)
        list.append(*filter);
    std::vector<Json::Value> values{std::move(list), command && !command->isArray() ? *command : Json::Value(0.0)};
    values.insert(values.end(), others.begin(), others.end());
    return values;
}

// The reader takes the numbers first and one list last: the last list value
// goes to the end and any other list is written as 0.0 in its place.
std::vector<Json::Value> listLastOrder(const std::vector<ParameterValue>& entries)
{
    std::optional<size_t> lastList;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].value.isArray())
            lastList = i;
    std::vector<Json::Value> values;
    for (size_t i = 0; i < entries.size(); ++i)
        if (i != lastList)
            values.push_back(entries[i].value.isArray() ? Json::Value() : entries[i].value);
    if (lastList)
        values.push_back(entries[*lastList].value);
    return values;
}

float numberOrZero(const Json::Value& value)
{
    return value.isNumeric() ? toNearestFloat(value.asDouble()) : 0.0f;
}

bool writeValue(HeadPresetWriter& out, const Json::Value& value)
{
    if (!value.isArray())
        return out.PutF32(numberOrZero(value));
    const Json::ArrayIndex count = std::min(value.size(), kMaxListElements);
    if (!out.PutI32(static_cast<int32_t>(4 * count)))
        return false;
    for (Json::ArrayIndex i = 0; i < count; ++i)
        if (!out.PutF32(numberOrZero(value[i])))
            return false;
    return true;
}

// The block's type when it can be written: it has "id", "isActive" and
// "params" and its id is in the block type table.
std::optional<int> writableType(const Json::Value& block)
{
    if (!hasMember(block, "id") || !hasMember(block, "isActive") || !hasMember(block, "params"))
        return std::nullopt;
    const StringToIdTable& types = GetFxStringToIdTable();
    const auto type = types.find(readText(block["id"]));
    if (type == types.end())
        return std::nullopt;
    return type->second;
}

enum class RecordWrite
{
    Written,
    LeftOut,
    Overflow,
};

// EncodeFx: one block record, or nothing for a block that cannot be written.
RecordWrite EncodeFx(const Json::Value& block, HeadPresetWriter& out)
{
    const std::optional<int> type = writableType(block);
    if (!type)
        return RecordWrite::LeftOut;
    const bool active = readBool(block["isActive"]);
    const std::vector<ParameterValue> entries = writableEntries(block["params"]);
    const std::vector<Json::Value> values =
        *type == FX_TONE_MATCHING ? RefineParameterOrderForToneMatching(entries) : listLastOrder(entries);
    if (values.size() > kMaxRecordValues)
        return RecordWrite::LeftOut;
    const bool hasList = std::any_of(values.begin(), values.end(), [](const Json::Value& v) { return v.isArray(); });
    const uint8_t header[4] = {static_cast<uint8_t>(*type), static_cast<uint8_t>(active ? 1 : 0),
                               static_cast<uint8_t>(values.size()), static_cast<uint8_t>(hasList ? 1 : 0)};
    if (!out.PutBytes(header, 4))
        return RecordWrite::Overflow;
    for (const Json::Value& value : values)
        if (!writeValue(out, value))
            return RecordWrite::Overflow;
    return RecordWrite::Written;
}

// A noise gate or reverb section: tag, length, one record. A member that
// cannot be written as a record is left out, tag and all: the reader would
// have nothing sound to make of it.
bool writeRecordSection(const Json::Value& block, int32_t tag, HeadPresetWriter& out)
{
    if (!block.isObject() || !writableType(block))
        return true;
    const size_t start = out.Position();
    const std::optional<size_t> head = out.Reserve(8);
    if (!head)
        return false;
    const RecordWrite written = EncodeFx(block, out);
    if (written == RecordWrite::Overflow)
        return false;
    if (written == RecordWrite::LeftOut)
    {
        out.Rewind(start);
        return true;
    }
    out.PokeI32(*head, tag);
    out.PokeI32(*head + 4, static_cast<int32_t>(out.Position() - *head - 8));
    return true;
}

bool WriteDataSection(const std::string& text, HeadPresetBuffer* buffer, size_t& position)
{
    Json::Value document;
    if (buffer == nullptr || text.empty() || !parseHeadSectionText(text, document))
        return false;
    document = RemoveRealTimeData(std::move(document));
    CorrectParameterOrder(document);
    PreProcessMiscData(document);

    HeadPresetWriter out(*buffer, position);
    const std::optional<size_t> lengths = out.Reserve(8); // D, then N
    if (!lengths)
        return false;
    const Json::Value& sigPath = memberOf(document, "sigPath");
    const Json::Value& items = memberOf(memberOf(sigPath, "blocks"), "items");
    if (!items.isNull() && !items.isArray())
        throw PresetJsonKindError("block items are not a list");
    int32_t records = 0;
    for (const Json::Value& block : items)
    {
        const RecordWrite written = EncodeFx(block, out);
        if (written == RecordWrite::Overflow)
            return false;
        records += written == RecordWrite::Written ? 1 : 0;
    }

    if (hasMember(sigPath, "metronome"))
    {
        const Json::Value& metronome = sigPath["metronome"];
        const int32_t bpm = readInt(memberOf(metronome, "bpm"));
        const bool active = readBool(memberOf(metronome, "isActive"));
        if (!out.PutI32(kHeadMetronomeTag) || !out.PutI32(8) || !out.PutI32(bpm) || !out.PutI32(active ? 1 : 0))
            return false;
    }
    if (!writeRecordSection(memberOf(sigPath, "noisegate"), kHeadNoisegateTag, out)
        || !writeRecordSection(memberOf(sigPath, "reverb"), kHeadReverbTag, out))
        return false;
    if (hasMember(sigPath, GetMiscSectionName()))
    {
        const std::vector<unsigned char> misc = EncodeMisc(document.toStyledString());
        if (!out.PutI32(kHeadMiscTag) || !out.PutI32(static_cast<int32_t>(misc.size()))
            || !out.PutBytes(misc.data(), misc.size()))
            return false;
    }
    out.PokeI32(*lengths, static_cast<int32_t>(out.Position() - *lengths - 4));
    out.PokeI32(*lengths + 4, records);
    return true;
}
} // namespace

bool VlmBinaryPresetConverterHead::LoadJsonDataString(const std::string& text, HeadPresetBuffer* buffer,
                                                      size_t& position) const
{
    try
    {
        return WriteDataSection(text, buffer, position);
    }
    catch (const std::exception&) // a member of the wrong kind
    {
        return false;
    }
}
} // namespace vlmhw
