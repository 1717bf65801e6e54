/*
 * Builds and parses 32-bit integer and float fields byte by byte, so the layout does not depend on
 * the host's byte order.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// Little-endian reads and writes of the device's payloads, bounds-checked.
namespace simwire
{
inline void put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void putFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    put32(out, bits);
}

// Leaves value untouched on failure. With six bytes, at 2 succeeds and at 3 fails.
inline bool get32(const std::vector<uint8_t>& in, size_t at, int32_t& value)
{
    if (in.size() < at + 4)
        return false;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(in[at + static_cast<size_t>(i)]) << (8 * i);
    value = static_cast<int32_t>(bits);
    return true;
}

inline bool getFloat(const std::vector<uint8_t>& in, size_t at, float& value)
{
    int32_t bits = 0;
    if (!get32(in, at, bits))
        return false;
    std::memcpy(&value, &bits, 4);
    return true;
}

// The sum modulo 256: 0xff and 0x02 add up to 0x101 and give 0x01. No bytes give 0.
inline uint8_t byteSum(const uint8_t* bytes, size_t length)
{
    unsigned sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += bytes[i];
    return static_cast<uint8_t>(sum);
}
} // namespace simwire
