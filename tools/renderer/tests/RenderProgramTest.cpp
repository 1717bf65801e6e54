// The renderer program end to end: a generated WAV file through a chain
// document of pass-through blocks, run as the maintainer runs it.
#include "Renderer/ChainRenderer.h"
#include "Renderer/WavFile.h"

#include "RenderTestSupport.h"
#include "ScopedTempHome.h"
#include "WaveBytes.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
        {{file("chain.json"), file("notwav.wav"), file("out.wav")}, 1, "not a RIFF/WAVE file"},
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

// The RIFF size of a file whose chunks were added to or cut.
std::string withRiffSize(std::string bytes)
{
    putLittleEndian(bytes, 4, static_cast<uint32_t>(bytes.size() - 8), 4);
    return bytes;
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
        // 200 frames more than there are
        {"longer.wav", data - 4, 2000 + 400, 4, "\"data\" chunk of 2400 bytes runs past the end of the file"},
        {"huge.wav", data - 4, 0xfffffff0u, 4, "runs past the end of the file"}, // about 4 GB
        {"twelve.wav", format + 14, 12, 2, "12-bit PCM samples are not supported"},
        {"seven.wav", format + 14, 7, 2, "seven.wav"},
        {"slow.wav", format + 4, 200, 4, "200 Hz is outside 8000 to 192000 Hz"}, // the fade had no step
        // Refused by the header check, before a decoder makes a buffer per channel.
        {"channels.wav", format + 2, 65535, 2, "65535 channels"},
        {"nochannel.wav", format + 2, 0, 2, "0 channels"},
        // A wave the check lets through, which the engine cannot take.
        {"threechannels.wav", format + 2, 3, 2, "3 channels; the engine takes one or two"},
        {"fmtsize.wav", format - 4, 0xfffffff0u, 4, "\"fmt \" chunk of 4294967280 bytes runs past"},
        {"fast.wav", format + 4, 768000, 4, "768000 Hz is outside 8000 to 192000 Hz"},
        {"riffsize.wav", 4, 0xfffffff0u, 4, "the RIFF size runs"},
        {"rf64.wav", 0, 0x34364652u, 4, "RF64 waves are not supported"}, // "RF64"
        {"float16.wav", format, 3, 2, "16-bit float samples are not supported"},
        {"adpcm.wav", format, 2, 2, "format tag 2 is neither PCM (1) nor float (3)"},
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

// A chunk anywhere in the file (also past the audio, where a decoder still
// reads it, allocating what it claims) must fit in the file.
TEST_F(RenderProgram, ChunksThatClaimMoreThanTheFileAreRefusedBeforeDecoding)
{
    writeText("chain.json", dummyChainText(false));
    writeClip("good.wav", sineClip(1, 1000, 48000.0), 48000.0, 16);
    const std::string good = readBytes(file("good.wav"));
    struct Case
    {
        std::string name;
        std::string bytes;
        std::string inOutput;
    };
    std::string manyChunks = good;
    for (int i = 0; i < 4100; ++i)
        manyChunks += std::string("JUNK\0\0\0\0", 8);
    // Cue points of 24 bytes each: the chunk holds one and claims a million.
    const std::string cue = std::string("cue \x1c\0\0\0\x40\x42\x0f\0", 12) + std::string(24, '\0');
    // An honest chunk of one cue point whose header the RIFF size cuts.
    std::string cut = good + std::string("cue \x1c\0\0\0\x01\0\0\0", 12) + std::string(24, '\0');
    putLittleEndian(cut, 4, static_cast<uint32_t>(good.size() + 3 - 8), 4);
    const Case cases[] = {
        {"bext.wav", withRiffSize(good + std::string("bext\xf0\xff\xff\x7f", 8) + "short"),
         "\"bext\" chunk of 2147483632 bytes runs past the end of the file"},
        {"list.wav", withRiffSize(good + std::string("LIST\x00\x00\x10\x00", 8)),
         "\"LIST\" chunk of 1048576 bytes runs past the end of the file"},
        {"many.wav", withRiffSize(manyChunks), "more than 4096 chunks"},
        {"cue.wav", withRiffSize(good + cue), "claims 1000000 cue points and holds 1"},
        {"bigmeta.wav", withRiffSize(good + std::string("iXML\0\0\x02\0", 8) + std::string(0x20000, ' ')),
         "larger than 65536 bytes"},
        {"cut.wav", cut, "is cut by the end of the RIFF chunk"},
    };
    for (const Case& c : cases)
    {
        writeBytes(file(c.name), c.bytes);
        const ProgramRun run = runProgram({file("chain.json"), file(c.name), file("out.wav")});
        EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find(c.inOutput), std::string::npos) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find(c.name), std::string::npos) << c.name << ": " << run.output;
        EXPECT_FALSE(juce::File(file("out.wav")).exists()) << c.name;
    }
}

// The files stream through a block at a time: a file many blocks long, and
// lengths on either side of a block, come out whole and in order.
TEST_F(RenderProgram, LongAndOddLengthFilesStreamThroughWhole)
{
    writeText("chain.json", dummyChainText(false));
    struct Case
    {
        int frames;
        int block;
        int channels;
        std::string tail; // seconds
        int tailFrames;
    };
    const Case cases[] = {
        {5 * 48000 + 7, 100, 2, "0", 0}, {1, 128, 1, "0", 0},   {127, 128, 2, "0", 0},
        {128, 128, 1, "0.01", 480},      {129, 128, 2, "0", 0}, {4097, 4096, 1, "0.001", 48},
    };
    for (const Case& c : cases)
    {
        const auto input = sineClip(c.channels, c.frames, 48000.0);
        writeClip("in.wav", input, 48000.0, 32);
        const ProgramRun run = runProgram({"--block", std::to_string(c.block), "--tail", c.tail, file("chain.json"),
                                           file("in.wav"), file("out.wav")});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        AudioClip rendered;
        std::string error;
        ASSERT_TRUE(readWavFile(file("out.wav"), rendered, error)) << error;
        ASSERT_EQ(rendered.samples.getNumChannels(), 2);
        ASSERT_EQ(rendered.samples.getNumSamples(), c.frames + c.tailFrames) << c.frames;
        for (int ch = 0; ch < 2; ++ch)
        {
            // Float samples in and out: only the engine's single-precision gain rounds.
            EXPECT_LT(largestDeviation(rendered.samples, ch, input, std::min(ch, c.channels - 1), engineGain()), 1e-6f)
                << c.frames << " frames in blocks of " << c.block;
            if (c.tailFrames > 0)
            {
                EXPECT_EQ(rendered.samples.getMagnitude(ch, c.frames, c.tailFrames), 0.0f) << c.frames;
            }
        }
    }
}

// The program streams its files through the renderer block by block; what it
// writes is what the renderer makes of the whole clip in memory, to the bit.
TEST_F(RenderProgram, TheStreamedFileHoldsWhatAWholeClipRenderGives)
{
    const std::string chain = designedAmpChainText();
    writeText("chain.json", chain);
    const auto input = sineClip(2, 48000 + 11, 48000.0);
    writeClip("in.wav", input, 48000.0, 32);
    const ProgramRun run =
        runProgram({"--block", "333", "--tail", "0.05", file("chain.json"), file("in.wav"), file("out.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    AudioClip streamed;
    std::string error;
    ASSERT_TRUE(readWavFile(file("out.wav"), streamed, error)) << error;

    ChainRenderer renderer(48000, 333);
    ASSERT_TRUE(renderer.loadChain(parseJsonText(chain), error)) << error;
    renderer.settle();
    const RenderResult whole = renderer.render(input, 2400);
    ASSERT_EQ(streamed.samples.getNumSamples(), whole.output.getNumSamples());
    ASSERT_GT(whole.output.getMagnitude(0, 0, whole.output.getNumSamples()), 0.01f);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(largestDeviation(streamed.samples, ch, whole.output, ch, 1.0f), 0.0f) << "channel " << ch;
}

// The settle runs in blocks of its own, so the chain starts the input from the
// same state at every --block; what is left between block lengths is the
// rounding of block-wise processing (the cabinet's convolution) and the last
// 0.004 % of the glides that step once per block, far below 1e-4 of the peak
// (a settle in blocks of the render's own length left 1.6e-3 at 64).
TEST_F(RenderProgram, TheDesignedAmpSoundsTheSameAtEveryBlockLength)
{
    writeText("chain.json", designedAmpChainText());
    writeClip("in.wav", sineClip(2, 24000, 48000.0), 48000.0, 32);
    std::vector<AudioClip> outputs;
    for (int block : {512, 64, 333, 4096})
    {
        const ProgramRun run =
            runProgram({"--block", std::to_string(block), file("chain.json"), file("in.wav"), file("out.wav")});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        AudioClip rendered;
        std::string error;
        ASSERT_TRUE(readWavFile(file("out.wav"), rendered, error)) << error;
        ASSERT_EQ(rendered.samples.getNumSamples(), 24000);
        outputs.push_back(std::move(rendered));
    }
    const float peak = outputs[0].samples.getMagnitude(0, 0, 24000);
    ASSERT_GT(peak, 0.01f);
    for (size_t k = 1; k < outputs.size(); ++k)
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LT(largestDeviation(outputs[k].samples, ch, outputs[0].samples, ch, 1.0f), 1e-4f * peak)
                << "block length " << k << " channel " << ch;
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

namespace
{
// An 8-bit mono wave of `frames` frames at 192 kHz whose samples are a hole
// in the file: it takes no room on the disk and reads as silence.
void writeSparseWave(const std::string& path, uint32_t frames)
{
    using namespace wavebytes;
    writeBytes(path, "RIFF" + le32(36 + frames) + "WAVE" + "fmt " + le32(16) + formatBody(1, 1, 192000, 8) + "data"
                         + le32(frames));
    std::filesystem::resize_file(path, 44 + static_cast<uintmax_t>(frames));
}

// The hidden temporary outputs beside `output`.
std::vector<std::string> temporariesOf(const std::filesystem::path& output)
{
    std::vector<std::string> found;
    const std::string prefix = "." + output.filename().string() + ".tmp-";
    for (const auto& entry : std::filesystem::directory_iterator(output.parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path().string());
    return found;
}
} // namespace

// A WAV file's sizes are 32-bit counts: an output of more than 4 GiB of
// samples is refused before anything is written, never written with sizes
// that wrapped.
TEST_F(RenderProgram, AnOutputPastWhatAWavHeaderCountsIsRefusedBeforeWriting)
{
    EXPECT_TRUE(wavDataFits(kMaxWavDataBytes / 8, 2, 32));
    EXPECT_FALSE(wavDataFits(kMaxWavDataBytes / 8 + 1, 2, 32));
    EXPECT_TRUE(wavDataFits(kMaxWavDataBytes / 6, 2, 24));
    EXPECT_FALSE(wavDataFits(kMaxWavDataBytes / 6 + 1, 2, 24));
    EXPECT_FALSE(wavDataFits(int64_t{1} << 62, 2, 16));
    EXPECT_LT(kMaxWavDataBytes + 1024, uint64_t{0xffffffff}); // room for the header

    // 540 million frames: 4.3 GB of 32-bit stereo, 2.2 GB of 16-bit.
    writeText("chain.json", dummyChainText(false));
    writeSparseWave(file("long.wav"), 540000000u);
    const ProgramRun run = runProgram({file("chain.json"), file("long.wav"), file("out.wav")});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("more than the 4 GiB a WAV file counts"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(file("out.wav")));
    EXPECT_TRUE(temporariesOf(file("out.wav")).empty());
}

// SIGINT or SIGTERM during a render: the hidden temporary output goes, the
// output stays as it was, and the program ends by the signal.
TEST_F(RenderProgram, AnInterruptedRenderLeavesNoTemporaryBehind)
{
    writeText("chain.json", dummyChainText(false));
    writeSparseWave(file("long.wav"), 540000000u); // minutes of work
    writeText("out.wav", "the output before");
    for (const int signal : {SIGINT, SIGTERM})
    {
        SCOPED_TRACE(signal);
        const std::vector<std::string> args = {MIVO_RENDER_PROGRAM, "--bits", "16", file("chain.json"),
                                               file("long.wav"), file("out.wav")};
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&quiet);

        // Once the render writes its samples into the temporary.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool writing = false;
        while (!writing && std::chrono::steady_clock::now() < until)
        {
            for (const std::string& temporary : temporariesOf(file("out.wav")))
            {
                std::error_code gone;
                writing = writing || std::filesystem::file_size(temporary, gone) > (1u << 20);
            }
            if (!writing)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(writing);
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_TRUE(temporariesOf(file("out.wav")).empty());
        EXPECT_EQ(readBytes(file("out.wav")), "the output before");
        for (const std::string& temporary : temporariesOf(file("out.wav")))
            std::filesystem::remove(temporary);
    }
}
