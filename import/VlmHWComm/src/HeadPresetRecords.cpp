/*
 * Decodes block records one after another from a shared cursor and turns a decoded record into its
 * JSON block. ReadHeadBlockRecord unpacks a four-byte header, which decides how the values behind
 * it are read: the tone-matching type has its list first, other types have it last. A record must
 * be read whole before the next one, since the cursor only then stands on the next header.
 */
#include "HeadPresetRecords.h"

#include "DeviceIdTables.h"
#include "PresetJsonKinds.h"

namespace vlmhw
{
namespace
{
Json::Value parameter(int id, Json::Value value)
{
    Json::Value entry(Json::objectValue);
    entry["id"] = id;
    entry["value"] = std::move(value);
    return entry;
}

// The number goes through finiteOrZero because JSON has no form for NaN or infinity.
bool readNumber(PresetBinaryContentInStreamWrapper& in, Json::Value& value)
{
    float number = 0.0f;
    if (!in.ReadF32(number))
        return false;
    value = finiteOrZero(number);
    return true;
}

// i32 byte count L, then L / 4 floats (none when L < 4).
bool readList(PresetBinaryContentInStreamWrapper& in, Json::Value& list)
{
    int32_t byteCount = 0;
    if (!in.ReadI32(byteCount))
        return false;
    // A byte count of 10 gives 2 floats; a negative one gives an empty list.
    const size_t count = byteCount < 4 ? 0 : static_cast<size_t>(byteCount) / 4;
    // Checked before the loop, so a huge count fails without building a list and the reads below
    // need no check of their own.
    if (count > in.Remaining() / 4)
        return false;
    list = Json::Value(Json::arrayValue);
    for (size_t i = 0; i < count; ++i)
    {
        Json::Value element;
        readNumber(in, element);
        list.append(std::move(element));
    }
    return true;
}

// The tone-matching record: the filter list (parameter 0), then parameter
// 100, then 1, 2, ...
bool readToneMatchingValues(PresetBinaryContentInStreamWrapper& in, unsigned count, Json::Value& params)
{
    Json::Value filter;
    if (!readList(in, filter))
        return false;
    params.append(parameter(0, std::move(filter)));
    // The count includes the list: 4 gives the ids 0, 100, 1 and 2.
    for (unsigned i = 1; i < count; ++i)
    {
        Json::Value value;
        if (!readNumber(in, value))
            return false;
        params.append(parameter(i == 1 ? 100 : static_cast<int>(i - 1), std::move(value)));
    }
    return true;
}

// -1 means that the list gets no id member at all.
int listParameterId(int type, unsigned numbersBefore)
{
    if (type == FX_IRLOADER)
        return numbersBefore == 9 ? 9 : 8;
    return FX_CAB_AMCOMBINE == type ? 100 : -1;
}

bool readOtherValues(PresetBinaryContentInStreamWrapper& in, int type, unsigned count, bool hasList,
                     HeadListIds listIds, Json::Value& params)
{
    // The count includes the list, so 3 with a list means two numbers with ids 0 and 1, then the
    // list. A count of 0 is kept from wrapping, and the list is still read.
    const unsigned numbers = hasList ? (count > 0 ? count - 1 : 0) : count;
    for (unsigned i = 0; i < numbers; ++i)
    {
        Json::Value value;
        if (!readNumber(in, value))
            return false;
        params.append(parameter(static_cast<int>(i), std::move(value)));
    }
    if (!hasList)
        return true;
    Json::Value list;
    if (!readList(in, list))
        return false;
    const int id = listIds == HeadListIds::ByBlockType ? listParameterId(type, numbers) : -1;
    Json::Value entry(Json::objectValue);
    if (id >= 0)
        entry["id"] = id;
    entry["value"] = std::move(list);
    params.append(std::move(entry));
    return true;
}
} // namespace

HeadRecordRead ReadHeadBlockRecord(PresetBinaryContentInStreamWrapper& in, HeadListIds listIds, HeadBlockRecord& record)
{
    uint32_t head = 0;
    if (!in.ReadU32(head))
        return HeadRecordRead::PastEnd;
    // The lowest byte is the type: 0x01030102 is type 2, active, three parameters, with a list.
    record.type = static_cast<int>(head & 0xFF);
    record.active = ((head >> 8) & 0xFF) != 0;
    const unsigned count = (head >> 16) & 0xFF;
    const bool hasList = ((head >> 24) & 0xFF) != 0;
    record.params = Json::Value(Json::arrayValue);
    if (record.type == FX_TONE_MATCHING)
    {
        // Stops right after the header, so a caller may go on with the next record.
        if (count == 0)
            return HeadRecordRead::ToneMatchingWithoutParameters;
        return readToneMatchingValues(in, count, record.params) ? HeadRecordRead::Read : HeadRecordRead::PastEnd;
    }
    return readOtherValues(in, record.type, count, hasList, listIds, record.params) ? HeadRecordRead::Read
                                                                                   : HeadRecordRead::PastEnd;
}

Json::Value HeadBlockObject(const HeadBlockRecord& record)
{
    const IdToStringTable& ids = GetFxIdToStringTable();
    const auto id = ids.find(record.type);
    Json::Value block(Json::objectValue);
    block["name"] = "Untitled";
    block["id"] = id == ids.end() ? std::string() : id->second;
    // A text here, whereas isActive below is a JSON boolean.
    block["selected"] = "false";
    block["isActive"] = record.active;
    block["params"] = record.params;
    return block;
}
} // namespace vlmhw
