/*
 * Runs the wave file checker on small files written for each test and compares its return value,
 * error code and message. The fixture's wave() writes a header and zeroed data under home.path()
 * and returns the file to check. A checker keeps the outcome of its last check only, so code and
 * message are read before the next checkFile. Several tests reuse one checker on purpose, to show
 * that an earlier failure does not leak into a later result.
 */
#include "ScopedTempHome.h"
#include "WaveBytes.h"
#include "utility/VlmWaveFileErrorHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace
{

// The defaults pass irChecker, so a name test need not state a format. The tables fill the fields
// by position, so their order matters.
struct WaveFormat
{
    uint32_t rate = 44100;
    uint16_t bits = 24;
    uint16_t channels = 1;
    uint32_t frames = 110250; // 2.5 s at 44100 Hz
};

// RIFF numbers are little-endian; writing byte by byte gives that order on any machine.
void put16(std::ofstream& out, uint16_t v)
{
    out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8));
}

// The low half goes first: 0x00010203 comes out as 03 02 01 00.
void put32(std::ofstream& out, uint32_t v)
{
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
}

// A PCM wave file of silence, written by hand so that any bit depth can be
// stated in its header (20-bit samples sit in 3-byte containers).
void writeWave(const std::filesystem::path& path, const WaveFormat& f)
{
    // Bits round up to whole bytes: 20 bits give (20 + 7) / 8 = 3, and 32-bit stereo gives 2 * 4 =
    // 8 bytes per frame.
    const uint16_t blockAlign = static_cast<uint16_t>(f.channels * ((f.bits + 7) / 8));
    const uint32_t dataBytes = f.frames * blockAlign;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the fmt chunk, 8 of the data
    // chunk's header, then the data.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // Length of the fmt chunk's body: the six fields written next take 2 + 2 + 4 + 4 + 2 + 2
    // bytes.
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, f.channels);
    put32(out, f.rate);
    put32(out, f.rate * blockAlign);
    put16(out, blockAlign);
    put16(out, f.bits);
    out.write("data", 4);
    put32(out, dataBytes);
    const std::string silence(dataBytes, '\0');
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

// The impulse-response commands' configuration.
VlmWaveFileErrorHandler irChecker(std::vector<char> extra = {'(', ')'})
{
    // Rates are in kHz, depths in bits and the longest duration in milliseconds; the last argument
    // adds characters to those a name may hold.
    return VlmWaveFileErrorHandler({44.1, 48, 88.2, 96}, {8, 16, 24, 32}, 50000, std::move(extra));
}

class WaveFileChecker : public ::testing::Test
{
protected:
    // Writing a name again replaces the file, since the stream truncates on opening; the format
    // loop relies on this for "ir.wav".
    juce::File wave(const std::string& name, const WaveFormat& format = {})
    {
        const auto path = home.path() / name;
        writeWave(path, format);
        return juce::File(path.string());
    }

    // GoogleTest builds a new fixture for every test, so files are not shared between tests.
    ScopedTempHome home;
};

const char* const kNameRule = "The name must be within only 20 characters in ASCII letters (a-z,A-Z), digits (0-9), "
                              "underscore (_), dot(.) and dash(-) and space( ).";

} // namespace

TEST_F(WaveFileChecker, AcceptsAGoodFileAndStartsWithCodeZero)
{
    auto checker = irChecker();
    EXPECT_EQ(checker.getLastErrorCode(), 0);
    // The dot inside the name must not be taken for the start of the extension.
    EXPECT_TRUE(checker.checkFile(wave("Cab 4x12_v1.0-a.wav")));
    EXPECT_EQ(checker.getLastErrorCode(), 0);
    EXPECT_EQ(checker.getErrorMsg(), "");
}

TEST_F(WaveFileChecker, RateDepthAndLength)
{
    struct FormatCase
    {
        const char* why;
        WaveFormat format;
        int code;
        const char* message;
    };
    // The 32000 Hz row lasts 80000 / 32000 = 2.5 s, so only its rate can fail. The rows at 50 s
    // bracket the limit, which is inclusive.
    const FormatCase cases[] = {
        {"44100 Hz, 24 bits, 2.5 s", {44100, 24, 1, 110250}, 0, ""},
        {"96000 Hz stereo, 32 bits", {96000, 32, 2, 9600}, 0, ""},
        {"32000 Hz", {32000, 24, 1, 80000}, 6, "error sample rate"},
        {"20 bits", {44100, 20, 1, 110250}, 7, "error bps"},
        {"51 s", {44100, 8, 1, 44100 * 51}, 9, "file too long"},
        {"exactly 50 s", {44100, 8, 1, 44100 * 50}, 0, ""},
        {"50 s and one frame: 50000.02 ms truncates to 50000", {44100, 8, 1, 44100 * 50 + 1}, 0, ""},
    };
    // One checker serves all rows, so the good row after "file too long" also shows that the code
    // is reset.
    auto checker = irChecker();
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(checker.checkFile(wave("ir.wav", c.format)), c.code == 0);
        EXPECT_EQ(checker.getLastErrorCode(), c.code);
        EXPECT_EQ(checker.getErrorMsg(), c.message);
    }
}

struct NameCase
{
    const char* name;
    int code;
};

TEST_F(WaveFileChecker, NameRules)
{
    // The limit of 20 counts bytes, not letters, and leaves out the extension. The last row breaks
    // both the length and the character rule and must report 2, so length is judged first.
    const NameCase cases[] = {
        {"abcdefghijklmnopqrst.wav", 0},  // 20 bytes before the extension
        {"abcdefghijklmnopqrstu.wav", 2}, // 21
        {"Cab.WaV", 0},
        {"Cab.wave", 4},
        {"Cab", 4},
        {"Cab (1).wav", 0},     // parentheses are extra name characters here
        {"Caf\xC3\xA9.wav", 3}, // a non-ASCII letter
        {"Cab+1.wav", 3},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.wav",
         2}, // 11 letters, 22 bytes
    };
    auto checker = irChecker();
    for (const NameCase& c : cases)
    {
        EXPECT_EQ(checker.checkFile(wave(c.name)), c.code == 0) << c.name;
        EXPECT_EQ(checker.getLastErrorCode(), c.code) << c.name;
    }

    // The empty braces make an empty vector, which replaces the default parentheses; the name
    // accepted above now fails with 3.
    auto strict = irChecker({});
    EXPECT_FALSE(strict.checkFile(wave("Cab (1).wav")));
    EXPECT_EQ(strict.getLastErrorCode(), 3);
    EXPECT_EQ(strict.getErrorMsg(), kNameRule);
}

TEST_F(WaveFileChecker, MissingUnreadableAndUnacceptedFiles)
{
    auto checker = irChecker();
    EXPECT_FALSE(checker.checkFile(juce::File((home.path() / "gone.wav").string())));
    EXPECT_EQ(checker.getLastErrorCode(), 1);
    EXPECT_EQ(checker.getErrorMsg(), "file not exist.");

    const auto junk = home.path() / "junk.wav";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is checked.
    std::ofstream(junk) << "this is not a wave file";
    EXPECT_FALSE(checker.checkFile(juce::File(junk.string())));
    EXPECT_EQ(checker.getLastErrorCode(), 5);
    EXPECT_EQ(checker.getErrorMsg(), "file format fail.");

    // A later success clears the code and message.
    EXPECT_TRUE(checker.checkFile(wave("ok.wav")));
    EXPECT_EQ(checker.getErrorMsg(), "");

    // An empty list accepts nothing. Both rate and depth are unacceptable here, and code 6 shows
    // that the rate is judged first.
    VlmWaveFileErrorHandler nothingAllowed({}, {}, 50000, {});
    EXPECT_FALSE(nothingAllowed.checkFile(wave("ok.wav")));
    EXPECT_EQ(nothingAllowed.getLastErrorCode(), 6);
    // With 44.1 kHz allowed, the same file gets past the rate and fails on its depth.
    VlmWaveFileErrorHandler noDepths({44.1}, {}, 50000, {});
    EXPECT_FALSE(noDepths.checkFile(wave("ok.wav")));
    EXPECT_EQ(noDepths.getLastErrorCode(), 7);
}

TEST_F(WaveFileChecker, HostileHeadersFailAsFormatErrorsWithoutDecoding)
{
    auto checker = irChecker();
    // std::pair deduces const char* for each literal whatever its length, so the three pairs have
    // one type, as the braced list requires.
    for (const auto& [name, bytes] : {std::pair{"channels.wav", wavebytes::tooManyChannels()},
                                      std::pair{"cues.wav", wavebytes::millionsOfCuePoints()},
                                      std::pair{"cut.wav", wavebytes::cueHeaderCutByTheRiffEnd()}})
    {
        const auto path = home.path() / name;
        wavebytes::writeFile(path, bytes);
        EXPECT_FALSE(checker.checkFile(juce::File(path.string()))) << name;
        EXPECT_EQ(checker.getLastErrorCode(), 5) << name;
        EXPECT_EQ(checker.getErrorMsg(), "file format fail.") << name;
    }
}
