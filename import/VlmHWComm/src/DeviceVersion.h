#pragma once

#include <array>
#include <cstdint>
#include <string>

// 4-byte versions, most significant byte first (1.0.0.2 is 01 00 00 02).

// The four bytes as decimal numbers joined by dots.
std::string GetStrVersion(const uint8_t* version);

namespace DeviceSession
{
// The first min(n, 4) bytes of each, compared as one big-endian number:
// 1 first greater, -1 smaller, 0 equal (always for n of 0).
int CompareVersion(const uint8_t* first, const uint8_t* second, int n);

namespace T3H
{
std::array<uint8_t, 4> Version();
}
namespace T3D
{
std::array<uint8_t, 4> Version();
}
} // namespace DeviceSession
