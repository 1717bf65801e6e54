/*
 * Formats 4-byte versions as dotted text, compares two of them and supplies two fixed versions.
 */
#include "DeviceVersion.h"

#include <algorithm>

std::string GetStrVersion(const uint8_t* version)
{
    if (version == nullptr)
        return {};
    return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]) + "."
           + std::to_string(version[3]);
}

namespace DeviceSession
{
int CompareVersion(const uint8_t* first, const uint8_t* second, int n)
{
    // A missing version counts as equal, so 0 alone does not prove a match.
    if (first == nullptr || second == nullptr)
        return 0;
    for (int i = 0; i < std::min(n, 4); ++i)
    {
        if (first[i] != second[i])
            return first[i] > second[i] ? 1 : -1;
    }
    return 0;
}

std::array<uint8_t, 4> T3H::Version()
{
    return {1, 0, 0, 2};
}
std::array<uint8_t, 4> T3D::Version()
{
    return {1, 0, 0, 0};
}
} // namespace DeviceSession
