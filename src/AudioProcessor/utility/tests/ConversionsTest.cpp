/*
 * Pins the decibel and text conversions to tables of inputs and expected results, walked by a loop
 * in each table test. Most decibel results are compared exactly, so the expected values use the
 * same float expression, 20 * log10(gain), and not rounded decimals. The text tests cover both
 * directions separately, because malformed input does not survive a round trip.
 */
#include "utility/Decibels.h"
#include "utility/StringConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(Decibels, ToDbFloorsTinyGainsAtMinus1000)
{
    struct Case
    {
        float gain;
        float dB;
    };
    const Case cases[] = {
        {0.0f, -1000.0f},
        {-1.0f, -1000.0f},
        {0.0000099f, -1000.0f},
        // 0.00001f is a little below 0.00001 once widened to double.
        {0.00001f, -1000.0f},
        {0.0000101f, 20.0f * std::log10(0.0000101f)},
        {1.0f, 0.0f},
        {10.0f, 20.0f},
        {0.5f, 20.0f * std::log10(0.5f)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toDb(c.gain), c.dB) << "gain " << c.gain;
    // 20 * log10(0.0000101) is about -99.9, so the curve jumps from there straight to -1000 at the
    // floor.
    EXPECT_GE(toDb(0.0000101f), -100.0f);
}

TEST(Decibels, FromDb)
{
    // 10^(-12/20) is 0.2512 to four places, hence the tolerance.
    EXPECT_NEAR(fromDb(-12.0f), 0.2512f, 0.0001f);
    EXPECT_EQ(fromDb(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(fromDb(20.0f), 10.0f);
    EXPECT_FLOAT_EQ(toDb(fromDb(-6.0f)), -6.0f);
}

TEST(StringConversion, WideToUtf8)
{
    struct Case
    {
        std::wstring wide;
        std::string utf8;
    };
    // The values above 0xFFFF need a 32-bit wchar_t, as one element holds the whole code point.
    // For 0x20AC the bits split 0010, 000010, 101100, giving E2 82 AC.
    const Case cases[] = {
        {L"Gain 3.0 dB", "Gain 3.0 dB"},
        {std::wstring(1, 0xE9), "\xC3\xA9"},
        {std::wstring(1, 0x20AC), "\xE2\x82\xAC"},
        {std::wstring(1, 0xD800), "\xED\xA0\x80"}, // surrogates are encoded like any value
        {std::wstring(1, 0x1F3B8), "\xF0\x9F\x8E\xB8"},
        {std::wstring(1, 0x10FFFF), "\xF4\x8F\xBF\xBF"},
        {std::wstring(1, 0x110000), "?"},
        {std::wstring(1, static_cast<wchar_t>(-1)), "?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wstrToUtf8(c.wide), c.utf8);

    // The old text is longer than the new, so both appending and leaving a tail behind would show.
    std::string filled = "old text";
    wstrToUtf8(L"new", filled);
    EXPECT_EQ(filled, "new");
}

TEST(StringConversion, Utf8ToWide)
{
    struct Case
    {
        const char* why;
        std::string utf8;
        std::wstring wide;
    };
    const wchar_t R = 0xFFFD;
    // Some literals are split because a hex escape takes every hex digit after it: "\x80B" would
    // be read as one escape. In the overlong row, C0 AF carries the bits 00000 and 101111, which
    // make 0x2F.
    const Case cases[] = {
        {"plain", "A b", L"A b"},
        {"three bytes", "\xE2\x82\xAC", std::wstring(1, 0x20AC)},
        {"four bytes", "\xF0\x9F\x8E\xB8", std::wstring(1, 0x1F3B8)},
        {"stray continuation",
         "A\x80"
         "B",
         std::wstring{L'A', R, L'B'}},
        {"cut at the end", "\xE2\x82", std::wstring(1, R)},
        {"cut by an ASCII byte", "\xE2\x82Z", std::wstring{R, L'Z'}},
        {"cut by a new lead byte: dropped silently", "\xE2\xC3\xA9", std::wstring(1, 0xE9)},
        {"bytes from F8 up",
         "\xF8\xFF"
         "a",
         std::wstring{R, R, L'a'}},
        {"F8 ends a pending sequence", "\xE2\xF8\x82", std::wstring{R, R}},
        {"overlong forms are not rejected", "\xC0\xAF", std::wstring(1, 0x2F)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8toWStr(c.utf8), c.wide) << c.why;

    std::wstring filled = L"old";
    utf8toWStr("x", filled);
    EXPECT_EQ(filled, L"x");
}
