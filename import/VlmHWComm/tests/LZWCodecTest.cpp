/*
 * Pins down the byte format of LZWCodec and checks that what it encodes can be decoded again. A
 * stream holds the largest code width, the alphabet size, the alphabet itself and then the packed
 * codes up to an end code. The tests compare short streams byte for byte, send long texts through
 * dictionary resets, vary the widths and feed the decoder damaged streams, which must fail and
 * leave no output.
 */
#include "PresetTestSupport.h"
#include "lzw/LZWCodec.h"

#include <gtest/gtest.h>

#include <random>

using vlmhw::LZWCodec;

namespace
{
Bytes encoded(const Bytes& in, unsigned int firstWidth = 16, unsigned int largestWidth = 0)
{
    Bytes out;
    LZWCodec(firstWidth, largestWidth, false, false).encode(in, out);
    return out;
}

bool decoded(const Bytes& stream, Bytes& out)
{
    // The width given here does not matter, as the decoder takes it from the stream's first byte.
    return LZWCodec(16, 0, false, false).decode(stream, out);
}

// `length` symbols drawn from the first `alphabetSize` byte values, spread
// over the byte range so that the alphabet list is not the identity.
Bytes randomText(unsigned int alphabetSize, size_t length, uint32_t seed)
{
    // With an alphabet of 4 the values are 0, 64, 128 and 192; with 256 they are the plain byte
    // values. The seed makes the text repeatable.
    std::mt19937 random(seed);
    Bytes text(length);
    for (auto& byte : text)
        byte = static_cast<unsigned char>((random() % alphabetSize) * 256 / alphabetSize);
    return text;
}
} // namespace

// Codes are packed from the lowest bit up. For "abc", codes 0, 1 and 2 take 3 bits each and end
// code 3 takes 4: 1 * 8 + 2 * 64 + 3 * 512 = 1672 = 0x0688, stored as 88 06. "AAAA" becomes 0, 2,
// 0 and end code 1; code 2 is AA, which the decoder must work out before its own dictionary holds
// it.
TEST(LZWCodec, StoredStreamsMatchTheFormat)
{
    struct Case
    {
        const char* input;
        const char* stream;
        const char* why;
    };
    const Case cases[] = {
        {"abc", "10 03 61 62 63 88 06", "codes of 3 bits, the end code with 4 as the size is 6 = 2^3 - 2"},
        {"A", "10 01 41 04", "N = 1: code 0 with 2 bits, the end code with 3"},
        {"AAAA", "10 01 41 08 01", "the first entry widens the encoder to 3 bits"},
        {"abab", "10 02 61 62 64 02", "N = 2 starts at 2^2 - 1 entries"},
        {"", "10 01 00 01", "empty input: a one-symbol alphabet and the end code alone"},
    };
    for (const Case& c : cases)
    {
        const Bytes stream = encoded(textBytes(c.input));
        EXPECT_EQ(stream, hexBytes(c.stream)) << c.why;
        // The old content shows that decode replaces the output instead of appending to it.
        Bytes back{1, 2, 3};
        ASSERT_TRUE(decoded(stream, back)) << c.why;
        EXPECT_EQ(back, textBytes(c.input)) << c.why;
    }
}

TEST(LZWCodec, EveryAlphabetSizeRoundTripsThroughDictionaryResets)
{
    // For one symbol, 530000 bytes give about sqrt(1060000) = 1029 entries, just past 1024, so a
    // shorter text would miss the reset at width 10.
    for (unsigned int alphabetSize = 1; alphabetSize <= 256; ++alphabetSize)
    {
        // Long enough to pass 2^10 entries: one repeated byte adds entries
        // slowly (a run of n bytes adds about sqrt(2n)), two symbols make
        // longer phrases than more.
        const size_t length = alphabetSize == 1 ? 530000 : alphabetSize == 2 ? 12000 : 8000;
        const Bytes input = randomText(alphabetSize, length, alphabetSize);
        // Narrow limits fill the dictionary within these lengths, so encoder and decoder must
        // reset at the same code.
        for (unsigned int width : {9u, 10u})
        {
            Bytes stream;
            vlmhw::LZW_Encode(input, stream, width);
            ASSERT_EQ(stream[0], width);
            Bytes back;
            ASSERT_TRUE(decoded(stream, back)) << alphabetSize << " symbols at width " << width;
            ASSERT_EQ(back, input) << alphabetSize << " symbols at width " << width;
        }
    }
}

// Width 1 is too small for any alphabet. The decoder refuses a width below the smallest, so a
// successful decode shows that the encoder raised it and stored the raised value.
TEST(LZWCodec, WidthsBelowTheAlphabetsSmallestRaiseToIt)
{
    for (unsigned int alphabetSize : {1u, 2u, 3u, 7u, 100u})
    {
        const Bytes input = randomText(alphabetSize, 3000, 7);
        Bytes stream;
        vlmhw::LZW_Encode(input, stream, 1);
        Bytes back;
        ASSERT_TRUE(decoded(stream, back)) << alphabetSize;
        EXPECT_EQ(back, input) << alphabetSize;
    }
}

TEST(LZWCodec, FullAlphabetHasNoListAndNineBitCodes)
{
    Bytes input(256);
    for (unsigned int value = 0; value < 256; ++value)
        input[value] = static_cast<unsigned char>(value);
    const Bytes stream = encoded(input);
    // A size of 256 does not fit in one byte and is stored as 0, with no alphabet list after it.
    EXPECT_EQ(stream[1], 0);
    // The stream starts right after byte 1: code 0, then code 1, of 9 bits each.
    EXPECT_EQ(stream[2], 0x00);
    // Code 1 starts at bit 9, which is bit 1 of the second code byte, hence 0x02.
    EXPECT_EQ(stream[3], 0x02);
    Bytes back;
    ASSERT_TRUE(decoded(stream, back));
    EXPECT_EQ(back, input);
}

TEST(LZWCodec, DecodeReadsTheWidthFromTheStream)
{
    const Bytes input = randomText(20, 5000, 3);
    const Bytes stream = encoded(input, 12, 12);
    EXPECT_EQ(stream[0], 12);
    Bytes back;
    // The decoder is set to 16 but the stream was made with 12, so it must follow the stream.
    ASSERT_TRUE(LZWCodec(16, 16, false, false).decode(stream, back));
    EXPECT_EQ(back, input);
}

TEST(LZWCodec, EncodeKeepsTheShortestWidthTried)
{
    const Bytes input = randomText(4, 40000, 11);
    const Bytes single = encoded(input, 16, 0);
    EXPECT_EQ(single[0], 16) << "largest width 0 makes one pass at the first width";

    const Bytes chosen = encoded(input, 9, 16);
    // Encodes at each width on its own; the chosen stream may not be longer than any of these.
    for (unsigned int width = 9; width <= 16; ++width)
    {
        Bytes pass;
        vlmhw::LZW_Encode(input, pass, width);
        EXPECT_LE(chosen.size(), pass.size()) << width;
    }
    Bytes back;
    ASSERT_TRUE(decoded(chosen, back));
    EXPECT_EQ(back, input);

    EXPECT_EQ(encoded(input, 20, 24)[0], LZWCodec::kMaxWidth) << "widths are capped";
}

TEST(LZWCodec, VerboseLinePerWidth)
{
    testing::internal::CaptureStdout();
    Bytes out;
    LZWCodec(16, 0, true, false).encode(textBytes("abc"), out);
    // 7 is the length of the whole "abc" stream, header included, padded to ten columns.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "LZW: maxBits=16, size=         7\n");
}

TEST(LZWCodec, MalformedStreamsFailWithoutOutput)
{
    const Bytes good = encoded(textBytes("abcabcabcabc"));
    struct Case
    {
        Bytes stream;
        const char* why;
    };
    Bytes wide = good;
    wide[0] = 17;
    Bytes narrow = good;
    narrow[0] = 2; // N = 3 needs 3 bits
    // Loses the last byte, so the codes run out before the end code.
    Bytes cut(good.begin(), good.end() - 1);
    const Case cases[] = {
        {wide, "W above 16"},
        {narrow, "W below the smallest width"},
        {cut, "cut before the end code"},
        {{}, "no header"},
        {{16}, "half a header"},
        {hexBytes("10 05 61 62"), "alphabet cut short"},
        {hexBytes("10 01 41"), "no codes at all"},
        {hexBytes("10 03 61 62 63 07"), "first code 7 is past the end code 3"},
        {hexBytes("10 03 61 62 63 f8 0f"), "second code 7 is past the dictionary"},
    };
    for (const Case& c : cases)
    {
        // A failed decode must also clear what the caller had in the output.
        Bytes out{9, 9};
        EXPECT_FALSE(decoded(c.stream, out)) << c.why;
        EXPECT_TRUE(out.empty()) << c.why;
    }
}
