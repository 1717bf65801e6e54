#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vlmhw
{
// Byte writers of the preset encoders: each appends the value's 4 bytes,
// little-endian as the devices store them, and returns the vector so that
// writes chain.
inline std::vector<unsigned char>& operator<<(std::vector<unsigned char>& out,
                                              const std::array<unsigned char, 4>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

inline std::vector<unsigned char>& operator<<(std::vector<unsigned char>& out, const uint32_t& value)
{
    return out << std::array<unsigned char, 4>{
               static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
               static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

inline std::vector<unsigned char>& operator<<(std::vector<unsigned char>& out, const int32_t& value)
{
    return out << static_cast<uint32_t>(value);
}

inline std::vector<unsigned char>& operator<<(std::vector<unsigned char>& out, const float& value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return out << bits;
}

// Zero bytes up to a multiple of 4.
inline void padToFour(std::vector<unsigned char>& out)
{
    while (out.size() % 4 != 0)
        out.push_back(0);
}

inline uint64_t paddedToFour(uint64_t length)
{
    return (length + 3) / 4 * 4;
}
} // namespace vlmhw
