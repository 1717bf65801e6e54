#pragma once

#include <string>

namespace vlmhw
{
// The text of the row whose four-character prefix begins serial, or empty.
struct SerialPrefixName
{
    const char* prefix;
    const char* name;
};

template <size_t N>
std::string NameForSerial(const SerialPrefixName (&rows)[N], const std::string& serial)
{
    for (const SerialPrefixName& row : rows)
        if (serial.compare(0, 4, row.prefix) == 0)
            return row.name;
    return {};
}
} // namespace vlmhw
