// The renderer's wave reader over a file that changes under it.
#include "Renderer/WavFile.h"

#include "RenderTestSupport.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// A mono 16-bit file of 1000 frames (two bytes each), read in blocks of 400
// after the file was cut to `framesLeft` frames: the reads that reach past
// the cut fail and say so, instead of reading silence for the missing frames.
TEST(WavReader, AFileCutShortAfterItWasOpenedFailsTheFirstReadThatMissesFrames)
{
    struct Case
    {
        int framesLeft;
        int goodBlocks; // blocks read whole before the failing one
    };
    const Case cases[] = {{700, 1}, {800, 2}, {400, 1}, {0, 0}};
    for (const Case& c : cases)
    {
        ScopedTempHome home;
        const std::string path = (home.path() / "cut.wav").string();
        std::string error;
        ASSERT_TRUE(writeWavFile(path, AudioClip{sineClip(1, 1000, 48000.0), 48000.0}, 16, error)) << error;
        WavReader reader;
        ASSERT_TRUE(reader.open(path, error)) << error;
        ASSERT_EQ(reader.frames(), 1000);
        const auto cut = std::filesystem::file_size(path) - 2 * static_cast<std::uintmax_t>(1000 - c.framesLeft);
        std::filesystem::resize_file(path, cut);

        juce::AudioBuffer<float> block(1, 400);
        for (int i = 0; i < c.goodBlocks; ++i)
            EXPECT_TRUE(reader.readNext(block, 400, error)) << c.framesLeft << ": " << error;
        EXPECT_FALSE(reader.readNext(block, 400, error)) << c.framesLeft;
        EXPECT_NE(error.find("the file ends before its audio does (1000 frames announced)"), std::string::npos)
            << c.framesLeft << ": " << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

// Past the announced end is the tail: silence, and no error.
TEST(WavReader, ReadsPastTheAnnouncedEndAreSilence)
{
    ScopedTempHome home;
    const std::string path = (home.path() / "short.wav").string();
    std::string error;
    ASSERT_TRUE(writeWavFile(path, AudioClip{sineClip(2, 300, 48000.0), 48000.0}, 24, error)) << error;
    WavReader reader;
    ASSERT_TRUE(reader.open(path, error)) << error;
    juce::AudioBuffer<float> block(2, 256);
    ASSERT_TRUE(reader.readNext(block, 256, error)) << error;
    ASSERT_TRUE(reader.readNext(block, 256, error)) << error;
    EXPECT_GT(block.getMagnitude(0, 44), 0.0f);
    EXPECT_EQ(block.getMagnitude(44, 212), 0.0f);
    ASSERT_TRUE(reader.readNext(block, 256, error)) << error;
    EXPECT_EQ(block.getMagnitude(0, 256), 0.0f);
}
} // namespace
