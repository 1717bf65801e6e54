/*
 * Converts text one code point at a time in one direction and one byte at a time in the other. The
 * two-argument functions do the work and replace whatever the output string held; the one-argument
 * forms wrap them. Encoding picks the sequence length from the size of the code point, while
 * decoding carries a partial code point and a count of missing bytes from one byte to the next.
 */
#include "utility/StringConversion.h"

#include <cstdint>

static_assert(sizeof(wchar_t) == 4, "wide strings hold 32-bit code points");

namespace
{

constexpr wchar_t kReplacement = 0xFFFD;

// Takes the six bits of `c` that start at bit `shift` and marks them with the top bits 10.
char continuation(uint32_t c, int shift)
{
    return static_cast<char>(0x80 | ((c >> shift) & 0x3F));
}

} // namespace

void wstrToUtf8(const std::wstring& wide, std::string& utf8)
{
    utf8.clear();
    for (wchar_t w : wide)
    {
        const auto c = static_cast<uint32_t>(w);
        if (c < 0x80)
        {
            utf8 += static_cast<char>(c);
        }
        else if (c <= 0x7FF)
        {
            // U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += continuation(c, 0);
        }
        else if (c <= 0xFFFF) // surrogate values are encoded like any other
        {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += continuation(c, 6);
            utf8 += continuation(c, 0);
        }
        else if (c <= 0x10FFFF)
        {
            // U+1F600 gives F0 9F 98 80.
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += continuation(c, 12);
            utf8 += continuation(c, 6);
            utf8 += continuation(c, 0);
        }
        else
        {
            utf8 += '?';
        }
    }
}

std::string wstrToUtf8(const std::wstring& wide)
{
    std::string utf8;
    wstrToUtf8(wide, utf8);
    return utf8;
}

void utf8toWStr(const std::string& utf8, std::wstring& wide)
{
    wide.clear();
    uint32_t code = 0;
    int pending = 0; // continuation bytes still expected
    for (char ch : utf8)
    {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
        {
            // ASCII inside an unfinished sequence ends it: C3 41 gives U+FFFD and then "A", so the
            // letter is not lost.
            if (pending > 0)
                wide += kReplacement;
            pending = 0;
            wide += static_cast<wchar_t>(b);
        }
        else if (b < 0xC0) // continuation byte
        {
            if (pending == 0)
            {
                wide += kReplacement;
                continue;
            }
            // Each continuation byte adds six low bits. For C3 A9 the lead byte leaves 3, and (3
            // << 6) | 0x29 is 0xE9; the character is appended only when no byte is missing.
            code = (code << 6) | (b & 0x3F);
            if (--pending == 0)
                wide += static_cast<wchar_t>(code);
        }
        else if (b < 0xF8) // lead byte; an unfinished sequence before it is dropped
        {
            // The lead byte tells how many bytes follow and holds the highest bits of the code
            // point.
            if (b < 0xE0)
            {
                pending = 1;
                code = b & 0x1F;
            }
            else if (b < 0xF0)
            {
                pending = 2;
                code = b & 0x0F;
            }
            else
            {
                pending = 3;
                code = b & 0x07;
            }
        }
        else
        {
            // Bytes from 0xF8 up start no sequence; one U+FFFD covers the byte and any sequence it
            // interrupts.
            wide += kReplacement;
            pending = 0;
        }
    }
    // Text that ends in mid-sequence, such as E2 82, gets a single U+FFFD for the cut character.
    if (pending > 0)
        wide += kReplacement;
}

std::wstring utf8toWStr(const std::string& utf8)
{
    std::wstring wide;
    utf8toWStr(utf8, wide);
    return wide;
}
