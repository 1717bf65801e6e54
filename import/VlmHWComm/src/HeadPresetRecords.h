#pragma once

#include "PresetBinaryContentInStreamWrapper.h"

#include <json/json.h>

namespace vlmhw
{
// One block record of the head preset's data section: u8 type, u8 active,
// u8 parameter count P, u8 list flag, then the values. Parameter ids are not
// stored: a value's place in the record is its id.
struct HeadBlockRecord
{
    int type = 0;
    bool active = false;
    Json::Value params{Json::arrayValue};
};

enum class HeadRecordRead
{
    Read,
    PastEnd,
    // A tone-matching record without parameters: the reader has no sound
    // result for it, so the whole data document is null.
    ToneMatchingWithoutParameters,
};

// Which id a record's list parameter gets: in the block list it is known by
// the block type; in the noise gate and reverb sections it gets none.
enum class HeadListIds
{
    ByBlockType,
    None,
};

// Reads one record at the cursor; never past the cursor's end.
HeadRecordRead ReadHeadBlockRecord(PresetBinaryContentInStreamWrapper& in, HeadListIds listIds,
                                   HeadBlockRecord& record);

// The block object of a decoded record, with the id text of its type ("" when
// the type is unknown).
Json::Value HeadBlockObject(const HeadBlockRecord& record);
} // namespace vlmhw
