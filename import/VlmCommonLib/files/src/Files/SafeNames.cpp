/*
 * Checks names byte by byte, by their text alone, without asking the file system.
 */
#include "Files/SafeNames.h"

namespace vlm::files
{
namespace
{
// The longest file name Linux file systems accept.
constexpr size_t kMaxNameBytes = 255;

bool isUpperHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

bool isControl(unsigned char c)
{
    // The parameter is unsigned so that UTF-8 bytes from 0x80 up do not turn negative and count as
    // below 0x20.
    return c < 0x20 || c == 0x7f;
}
} // namespace

bool isUpperCaseUuid(std::string_view text)
{
    constexpr size_t kLength = 36;
    if (text.size() != kLength)
        return false;
    for (size_t i = 0; i < kLength; ++i)
    {
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace ? text[i] != '-' : !isUpperHexDigit(text[i]))
            return false;
    }
    return true;
}

bool isSafeFileName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxNameBytes || name == ".")
        return false;
    // Two dots are refused anywhere, so "a..b" fails as well as "..".
    if (name.find("..") != std::string_view::npos)
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || isControl(static_cast<unsigned char>(c)))
            return false;
    return true;
}
} // namespace vlm::files
