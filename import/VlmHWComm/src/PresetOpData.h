#pragma once

#include <cstdint>

// One preset chunk as it travels: {total, index, [model, type,] n, n bytes,
// [checksum]}, model and type in chunk 0 only, the checksum in the last.
struct PresetOpData
{
    uint8_t total = 0;
    uint8_t index = 0; // one-based: the chunk's index plus one
    uint8_t model = 0;
    uint8_t type = 0;
    uint8_t checksum = 0;
    uint8_t length = 0;
    uint8_t data[255] = {};

    // Fills the fields the chunk carries; the others keep their values.
    // False when a field or the n data bytes reach past length: device bytes
    // are untrusted.
    bool FromOpData(const uint8_t* bytes, int length);
};
