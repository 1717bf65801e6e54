/*
 * Unpacks one chunk of a preset from raw bytes, checking the size before the first field is
 * written, so a rejected chunk changes nothing.
 */
#include "PresetOpData.h"

#include <cstring>

bool PresetOpData::FromOpData(const uint8_t* bytes, int size)
{
    if (bytes == nullptr || size < 2)
        return false;
    const int chunkIndex = bytes[1];
    const int lengthAt = chunkIndex == 0 ? 4 : 2;
    if (size <= lengthAt)
        return false;
    const int n = bytes[lengthAt];
    const bool last = chunkIndex + 1 == bytes[0];
    // A single chunk with n = 3 needs 4 + 1 + 3 + 1 = 9 bytes.
    if (size < lengthAt + 1 + n + (last ? 1 : 0))
        return false;

    total = bytes[0];
    index = static_cast<uint8_t>(chunkIndex + 1);
    if (chunkIndex == 0)
    {
        model = bytes[2];
        type = bytes[3];
    }
    length = static_cast<uint8_t>(n);
    std::memcpy(data, bytes + lengthAt + 1, static_cast<size_t>(n));
    if (last)
        checksum = bytes[lengthAt + 1 + n];
    return true;
}
