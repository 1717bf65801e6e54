// The renderer program end to end: a generated WAV file through a chain
// document of pass-through blocks, run as the maintainer runs it.
#include "Renderer/WavFile.h"

#include "RenderTestSupport.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <fstream>

namespace
{
struct ProgramRun
{
    int exitCode = -1;
    std::string output; // standard output and error together
};

struct RenderProgram : ::testing::Test
{
    ScopedTempHome home; // also the working folder of every file below

    std::string file(const std::string& name) const { return (home.path() / name).string(); }

    void writeText(const std::string& name, const std::string& text) const { std::ofstream(file(name)) << text; }

    void writeClip(const std::string& name, const juce::AudioBuffer<float>& samples, double rate, int bits) const
    {
        std::string error;
        ASSERT_TRUE(writeWavFile(file(name), AudioClip{samples, rate}, bits, error)) << error;
    }

    static ProgramRun runProgram(const std::vector<std::string>& args)
    {
        juce::StringArray command{MIVO_RENDER_PROGRAM};
        for (const auto& a : args)
            command.add(a);
        juce::ChildProcess child;
        ProgramRun result;
        if (!child.start(command))
            return result;
        result.output = child.readAllProcessOutput().toStdString();
        child.waitForProcessToFinish(60000);
        result.exitCode = static_cast<int>(child.getExitCode());
        return result;
    }
};
} // namespace

TEST_F(RenderProgram, TurnsAWavFileIntoAWavFileThroughAChainDocument)
{
    const auto input = sineClip(2, 24000, 48000.0);
    writeClip("in.wav", input, 48000.0, 32);
    writeText("chain.json", dummyChainText(false));
    writeText("out.wav", std::string(100000, 'x')); // replaced, not appended to

    const ProgramRun run = runProgram({"--block", "128", file("chain.json"), file("in.wav"), file("out.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("real-time factor"), std::string::npos) << run.output;

    AudioClip rendered;
    std::string error;
    ASSERT_TRUE(readWavFile(file("out.wav"), rendered, error)) << error;
    EXPECT_EQ(rendered.sampleRate, 48000.0);
    ASSERT_EQ(rendered.samples.getNumChannels(), 2);
    ASSERT_EQ(rendered.samples.getNumSamples(), 24000);
    // Float samples in and out: only the engine's single-precision gain rounds.
    EXPECT_LT(largestDeviation(rendered.samples, 0, input, 0, engineGain()), 1e-6f);
    EXPECT_LT(largestDeviation(rendered.samples, 1, input, 1, engineGain()), 1e-6f);
}

TEST_F(RenderProgram, AMonoSixteenBitFileComesOutStereoWithItsRateLevelsAndTail)
{
    const auto input = sineClip(1, 4410, 44100.0);
    writeClip("in.wav", input, 44100.0, 16);
    writeText("chain.json", dummyChainText(false));

    const ProgramRun run = runProgram({file("chain.json"), file("in.wav"), file("out.wav"), "--bits", "16",
                                        "--input-db", "6", "--tail", "0.01"});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    AudioClip rendered, read;
    std::string error;
    ASSERT_TRUE(readWavFile(file("out.wav"), rendered, error)) << error;
    ASSERT_TRUE(readWavFile(file("in.wav"), read, error)) << error;
    EXPECT_EQ(rendered.sampleRate, 44100.0);
    ASSERT_EQ(rendered.samples.getNumChannels(), 2);
    ASSERT_EQ(rendered.samples.getNumSamples(), 4410 + 441);
    // One step of 16-bit rounding on the way out.
    const float step = 1.0f / 32768.0f;
    EXPECT_LE(largestDeviation(rendered.samples, 0, read.samples, 0, engineGain(6.0f)), step);
    EXPECT_LE(largestDeviation(rendered.samples, 1, read.samples, 0, engineGain(6.0f)), step);
}

TEST_F(RenderProgram, FailuresSayWhyAndWriteNothing)
{
    writeClip("in.wav", sineClip(2, 1000, 48000.0), 48000.0, 24);
    writeText("unknown.json", R"({"blocks": {"items": [{"id": "mivo.nothing", "params": []}]}})");
    writeText("broken.json", R"({"blocks": )");
    writeText("chain.json", dummyChainText(true));
    writeText("notwav.wav", "RIFF but not really");
    struct Case
    {
        std::vector<std::string> args;
        int exitCode;
        std::string inOutput;
    };
    const Case cases[] = {
        {{file("unknown.json"), file("in.wav"), file("out.wav")}, 1, "mivo.nothing"},
        {{file("broken.json"), file("in.wav"), file("out.wav")}, 1, "not valid JSON"},
        {{file("missing.json"), file("in.wav"), file("out.wav")}, 1, "cannot open"},
        {{file("chain.json"), file("missing.wav"), file("out.wav")}, 1, "no such file"},
        {{file("chain.json"), file("notwav.wav"), file("out.wav")}, 1, "not a WAV file"},
        {{file("chain.json"), file("in.wav")}, 2, "usage:"},
    };
    for (const auto& c : cases)
    {
        const ProgramRun run = runProgram(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.inOutput), std::string::npos) << run.output;
        EXPECT_FALSE(juce::File(file("out.wav")).exists());
    }
}
