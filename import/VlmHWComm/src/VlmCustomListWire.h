#pragma once

#include "VlmPayload.h"

#include <vector>

// The frame every custom list form shares: an i32 count, then one fixed-size
// entry per record.
namespace vlmcustomlist
{
template <typename Record, typename WriteEntry>
int Compose(const std::vector<Record>& list, uint8_t* out, int capacity, WriteEntry writeEntry)
{
    vlmpayload::Writer writer(out, capacity);
    writer.I32(static_cast<int32_t>(list.size()));
    for (const Record& record : list)
    {
        if (!writer.Fits())
            break;
        writeEntry(writer, record);
    }
    return writer.Length();
}

// The list when the bytes hold exactly count entries of entrySize, read with
// readEntry; false (and an empty list) otherwise.
template <typename Record, typename ReadEntry>
bool Parse(const uint8_t* bytes, int length, int entrySize, std::vector<Record>& list, ReadEntry readEntry)
{
    list.clear();
    if (bytes == nullptr || length < 4)
        return false;
    const int64_t count = vlmpayload::I32(bytes);
    if (count < 0 || 4 + count * entrySize != length)
        return false;
    list.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        list.push_back(readEntry(bytes + 4 + i * entrySize));
    return true;
}
} // namespace vlmcustomlist
