/*
 * Matches a serial against a fixed table of four-character prefixes, in which several prefixes can
 * share a type.
 */
#include "models/DeviceTypePredicator.h"

namespace vlmhw
{
namespace
{
struct PrefixType
{
    const char* prefix;
    DeviceType type;
};

constexpr PrefixType kPrefixes[] = {
    {"KV47", 2}, {"KV41", 2}, {"KV58", 2}, {"KV52", 2}, {"KW63", 3}, {"KW69", 3},
    {"ZQAL", 4}, {"ZQBL", 5}, {"ZQCL", 6}, {"ZQAR", 7}, {"ZQBR", 8}, {"ZQCR", 9},
};
} // namespace

DeviceType DeviceTypePredicator::operator()(const std::string& serial) const
{
    // A serial shorter than four characters matches no row, since the compared lengths differ.
    for (const PrefixType& row : kPrefixes)
        if (serial.compare(0, 4, row.prefix) == 0)
            return row.type;
    return kDeviceTypeUnknown;
}
} // namespace vlmhw
