// The renderer program end to end: a generated WAV file through a chain
// document of pass-through blocks, run as the maintainer runs it.
#include "Renderer/WavFile.h"

#include "RenderTestSupport.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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

    const ProgramRun run = runProgram(
        {file("chain.json"), file("in.wav"), file("out.wav"), "--bits", "16", "--input-db", "6", "--tail", "0.01"});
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

namespace
{
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

void putLittleEndian(std::string& bytes, size_t at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Offset of a chunk's payload in a RIFF file.
size_t chunkPayload(const std::string& bytes, const char* id)
{
    const size_t at = bytes.find(id, 12);
    return at == std::string::npos ? at : at + 8;
}
} // namespace

// Headers that lie or that the reader cannot follow: a clear error and exit 1,
// never padding, silence or an abort.
TEST_F(RenderProgram, WavHeadersThatLieOrCannotBeReadAreRefused)
{
    writeText("chain.json", dummyChainText(false));
    writeClip("good.wav", sineClip(1, 1000, 48000.0), 48000.0, 16);
    const std::string good = readBytes(file("good.wav"));
    const size_t data = chunkPayload(good, "data"), format = chunkPayload(good, "fmt ");
    ASSERT_NE(data, std::string::npos);
    ASSERT_NE(format, std::string::npos);

    struct Case
    {
        std::string name;
        size_t at;
        uint32_t value;
        int width;
        std::string inOutput;
    };
    const Case cases[] = {
        {"longer.wav", data - 4, 2000 + 400, 4, "claims"}, // 200 frames more than there are
        {"huge.wav", data - 4, 0xfffffff0u, 4, "claims"},  // about 4 GB
        {"twelve.wav", format + 14, 12, 2, "unsupported sample format"},
        {"seven.wav", format + 14, 7, 2, "seven.wav"},         // JUCE's reader itself refuses some such headers
        {"slow.wav", format + 4, 200, 4, "8000 to 384000 Hz"}, // 200 Hz: the fade had no step
        {"fast.wav", format + 4, 768000, 4, "8000 to 384000 Hz"},
    };
    for (const Case& c : cases)
    {
        std::string bytes = good;
        putLittleEndian(bytes, c.at, c.value, c.width);
        writeBytes(file(c.name), bytes);
        const ProgramRun run = runProgram({file("chain.json"), file(c.name), file("out.wav")});
        EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find(c.inOutput), std::string::npos) << c.name << ": " << run.output;
        EXPECT_FALSE(juce::File(file("out.wav")).exists()) << c.name;
    }
}

TEST_F(RenderProgram, ChainDocumentsOfAnyShapeOrSizeGiveAClearError)
{
    writeClip("in.wav", sineClip(1, 1000, 48000.0), 48000.0, 16);
    writeText("items5.json", R"({"blocks":{"items":[5]}})");
    writeText("blocks5.json", R"({"blocks":5})");
    writeText("blocksArray.json", R"({"blocks":[{"id":"Dummy"}]})");
    writeText("deep.json", std::string(1200, '[') + std::string(1200, ']'));
    writeText("large.json", "{\"blocks\": {\"items\": []}}" + std::string(5 * 1024 * 1024, ' '));
    struct Case
    {
        std::string chain;
        std::string inOutput;
    };
    const Case cases[] = {
        {file("items5.json"), "not a chain document"},
        {file("blocks5.json"), "not a chain document"},
        {file("blocksArray.json"), "not a chain document"},
        {file("deep.json"), "not valid JSON"},
        {file("large.json"), "too large"},
        {"/dev/zero", "not a regular file"},
    };
    for (const Case& c : cases)
    {
        const ProgramRun run = runProgram({c.chain, file("in.wav"), file("out.wav")});
        EXPECT_EQ(run.exitCode, 1) << c.chain << ": " << run.output;
        EXPECT_NE(run.output.find(c.inOutput), std::string::npos) << c.chain << ": " << run.output;
        EXPECT_FALSE(juce::File(file("out.wav")).exists()) << c.chain;
    }
}

// An output that exists must be a regular file (also through a link); it is
// replaced whole, and a link to it stays a link.
TEST_F(RenderProgram, OutputsThatAreNoRegularFileAreRefusedAndLinksAreWrittenThrough)
{
    namespace fs = std::filesystem;
    writeClip("in.wav", sineClip(1, 1000, 48000.0), 48000.0, 16);
    writeText("chain.json", dummyChainText(false));
    fs::create_directory(file("emptyFolder"));
    fs::create_directory_symlink(file("emptyFolder"), file("folderLink.wav"));
    for (const std::string& output : {file("emptyFolder"), file("folderLink.wav"), std::string("/dev/null")})
    {
        const ProgramRun run = runProgram({file("chain.json"), file("in.wav"), output});
        EXPECT_EQ(run.exitCode, 1) << output << ": " << run.output;
        EXPECT_NE(run.output.find("not a regular file"), std::string::npos) << run.output;
    }
    EXPECT_TRUE(fs::is_directory(file("emptyFolder")));
    EXPECT_TRUE(fs::is_symlink(file("folderLink.wav")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    writeText("target.wav", "old");
    fs::create_symlink("target.wav", file("link.wav"));
    const ProgramRun run = runProgram({file("chain.json"), file("in.wav"), file("link.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(fs::is_symlink(file("link.wav")));
    AudioClip rendered;
    std::string error;
    EXPECT_TRUE(readWavFile(file("target.wav"), rendered, error)) << error;
    for (const auto& entry : fs::directory_iterator(home.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}
