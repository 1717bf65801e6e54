// Test files played in place of the engine's input or output, read ahead on
// a thread of their own so that the audio thread neither reads nor allocates.
#include "EngineTestSupport.h"

#include "Core/LibCommon.h"
#include "Engine/IAudioProcessorManager.h"
#include "Engine/IBlock.h"
#include "Engine/TestFileStream.h"
#include "TestSupport/AllocationCounter.h"
#include "TestSupport/BlockingCallCounter.h"
#include "WaveBytes.h"
#include "utility/Decibels.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace vlm::mivo;
using enginetest::HostBlock;
using enginetest::kBlock;

namespace
{
// Writes 32-bit float WAV data, so that the frames read back exactly.
juce::File writeWav(const juce::File& file, double rate, int channels, int frames,
                    const std::function<float(int, int)>& sample)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(file.createOutputStream().release(), rate, static_cast<unsigned>(channels), 32, {}, 0));
    juce::AudioBuffer<float> data(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            data.setSample(c, i, sample(c, i));
    writer->writeFromAudioSampleBuffer(data, 0, frames);
    return file;
}

float ramp(int c, int frame)
{
    const float v = static_cast<float>(frame + 1) / 1000.0f;
    return c == 0 ? v : -v;
}

float hostSignal(int c, int i)
{
    return enginetest::sine(i, 0.01f, c == 0 ? 0.3f : 0.2f);
}

class FilePlaybackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = IAudioProcessorManager::create();
        engine->noiseGate()->deactivate(); // the chain passes its input exactly
        for (int b = 0; b < 3; ++b)
            run();
        rampFile = writeWav(home.file("ramp.wav"), 44100.0, 2, 1000, ramp);
    }

    void run()
    {
        host.fill(hostSignal);
        engine->Process(&host.param);
    }

    // Frames `from`.. of the ramp file at the output, then silence past its end.
    void expectRampAt(int from)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kBlock; ++i)
            {
                const int frame = from + i;
                const float expected = frame < 1000 ? ramp(c, frame) * gain : 0.0f;
                ASSERT_EQ(host.outputs[c].data[i], expected) << "channel " << c << " frame " << frame;
            }
    }

    enginetest::TemporaryHome home;
    std::unique_ptr<IAudioProcessorManager> engine;
    HostBlock host{kBlock};
    juce::File rampFile;
    const float gain = fromDb(-12.0f);
};
} // namespace

TEST_F(FilePlaybackTest, OutputFileEndsAfterItsLastBlock)
{
    EXPECT_TRUE(engine->isPlayFileAsOutputDone());
    ASSERT_TRUE(engine->playFileAsOutput(rampFile.getFullPathName().toStdString(), true));
    EXPECT_FALSE(engine->isPlayFileAsOutputDone());
    run();
    expectRampAt(0);
    EXPECT_FALSE(engine->isPlayFileAsOutputDone());
    run();
    expectRampAt(512); // its last 24 frames are silence
    EXPECT_TRUE(engine->isPlayFileAsOutputDone());
    run();
    EXPECT_EQ(host.outputs[0].data[5], hostSignal(0, 5) * gain);
}

TEST_F(FilePlaybackTest, InputFileLoopsFromItsStart)
{
    ASSERT_TRUE(engine->playFileAsInput(rampFile.getFullPathName().toStdString(), true));
    run();
    expectRampAt(0);
    run();
    expectRampAt(512);
    run();
    expectRampAt(0);
    EXPECT_TRUE(engine->playFileAsInput("", false));
    run();
    EXPECT_EQ(host.outputs[1].data[9], hostSignal(1, 9) * gain);
}

TEST_F(FilePlaybackTest, OnlyExistingLowerCaseWavPathsStart)
{
    const auto upper = writeWav(home.file("RAMP.WAV"), 44100.0, 2, 1000, ramp);
    const auto wave = writeWav(home.file("ramp.wave"), 44100.0, 2, 1000, ramp);
    EXPECT_FALSE(engine->playFileAsOutput(upper.getFullPathName().toStdString(), true));
    EXPECT_FALSE(engine->playFileAsOutput(wave.getFullPathName().toStdString(), true));
    EXPECT_FALSE(engine->playFileAsOutput(home.file("missing.wav").getFullPathName().toStdString(), true));
    EXPECT_TRUE(engine->isPlayFileAsOutputDone());
    EXPECT_TRUE(engine->playFileAsOutput("anything", false));

    // A refused start leaves the current file playing.
    ASSERT_TRUE(engine->playFileAsOutput(rampFile.getFullPathName().toStdString(), true));
    EXPECT_FALSE(engine->playFileAsOutput(upper.getFullPathName().toStdString(), true));
    EXPECT_FALSE(engine->isPlayFileAsOutputDone());
    run();
    expectRampAt(0);
}

TEST_F(FilePlaybackTest, UnreadableWavDropsTheCurrentFile)
{
    ASSERT_TRUE(engine->playFileAsOutput(rampFile.getFullPathName().toStdString(), true));
    const auto broken = home.file("broken.wav");
    broken.replaceWithText("not a wave file");
    EXPECT_FALSE(engine->playFileAsOutput(broken.getFullPathName().toStdString(), true));
    EXPECT_TRUE(engine->isPlayFileAsOutputDone());
}

TEST_F(FilePlaybackTest, HostileHeadersAreRefusedBeforeAnyBlockReadsThem)
{
    for (const auto& [name, bytes] : {std::pair{"channels.wav", wavebytes::tooManyChannels()},
                                      std::pair{"cues.wav", wavebytes::millionsOfCuePoints()},
                                      std::pair{"cut.wav", wavebytes::cueHeaderCutByTheRiffEnd()}})
    {
        const auto file = home.file(name);
        wavebytes::writeFile(file.getFullPathName().toStdString(), bytes);
        ASSERT_FALSE(engine->playFileAsInput(file.getFullPathName().toStdString(), true)) << name;
        ASSERT_FALSE(engine->playFileAsOutput(file.getFullPathName().toStdString(), true)) << name;
        run();
        EXPECT_EQ(host.outputs[0].data[5], hostSignal(0, 5) * gain) << name;
    }
}

TEST_F(FilePlaybackTest, MonoFileFillsBothChannels)
{
    const auto mono = writeWav(home.file("mono.wav"), 44100.0, 1, 1000, ramp);
    ASSERT_TRUE(engine->playFileAsOutput(mono.getFullPathName().toStdString(), true));
    run();
    for (int i = 0; i < kBlock; ++i)
    {
        ASSERT_EQ(host.outputs[0].data[i], ramp(0, i) * gain);
        ASSERT_EQ(host.outputs[1].data[i], ramp(0, i) * gain);
    }
}

TEST_F(FilePlaybackTest, OutputFileIsAttenuatedAndMutedAlsoWithTheInputMuted)
{
    engine->setInputMuteState(true);
    ASSERT_TRUE(engine->playFileAsOutput(rampFile.getFullPathName().toStdString(), true));
    run();
    expectRampAt(0);
    engine->setOutputMuteState(true);
    run();
    for (float v : host.out(0))
        ASSERT_EQ(v, 0.0f);
}

TEST_F(FilePlaybackTest, FileAtAnotherRateKeepsItsSpeed)
{
    // 0.1 s of a 1 kHz tone recorded at 48 kHz, played by a 44.1 kHz engine.
    const auto tone = writeWav(home.file("tone48k.wav"), 48000.0, 2, 4800,
                               [](int, int i) { return 0.5f * std::sin(6.2831853f * 1000.0f * i / 48000.0f); });
    ASSERT_TRUE(engine->playFileAsOutput(tone.getFullPathName().toStdString(), true));
    std::vector<float> played;
    int blocks = 0;
    while (!engine->isPlayFileAsOutputDone() && blocks < 20)
    {
        run();
        ++blocks;
        played.insert(played.end(), host.outputs[0].data, host.outputs[0].data + kBlock);
    }
    // 4410 frames at the engine's rate end in the 9th block of 512.
    EXPECT_EQ(blocks, 9);
    // Rising zero crossings over 4000 frames: 1 kHz gives one per 44.1 frames.
    int crossings = 0;
    for (size_t i = 101; i < 4100; ++i)
        if (played[i - 1] < 0.0f && played[i] >= 0.0f)
            ++crossings;
    EXPECT_NEAR(crossings, 4000.0 / 44.1, 1.5);
}

namespace
{
// A ramp no frame of which is 0, exact in 32-bit float.
float longRamp(int, int frame)
{
    return static_cast<float>(frame + 1) / 262144.0f;
}

// This thread's read and write system calls so far, from the kernel's count
// (/proc/thread-self/io). One read of that file, itself counted after it.
struct ThreadIo
{
    long reads = -1;
    long writes = -1;

    static ThreadIo now()
    {
        ThreadIo io;
        char text[512] = {};
        const int fd = ::open("/proc/thread-self/io", O_RDONLY);
        if (fd < 0)
            return io;
        const ssize_t got = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (got <= 0)
            return io;
        const char* reads = std::strstr(text, "syscr: ");
        const char* writes = std::strstr(text, "syscw: ");
        if (reads != nullptr && writes != nullptr)
        {
            io.reads = std::strtol(reads + 7, nullptr, 10);
            io.writes = std::strtol(writes + 7, nullptr, 10);
        }
        return io;
    }
};
} // namespace

// The audio thread copies frames the read-ahead thread decoded: with files
// playing in place of both sides, one of them converted from another rate,
// blocks of changing length make no system call and no allocation there, and
// no call that could wait (the players' locks are only tried: a start or stop
// in progress must not hold the block up).
TEST_F(FilePlaybackTest, TheAudioThreadNeitherReadsTheFileNorAllocatesNorWaits)
{
    const auto input = writeWav(home.file("long44.wav"), 44100.0, 2, 3 * 44100, longRamp);
    const auto output = writeWav(home.file("long48.wav"), 48000.0, 1, 3 * 48000, longRamp);
    ASSERT_TRUE(engine->playFileAsInput(input.getFullPathName().toStdString(), true));
    ASSERT_TRUE(engine->playFileAsOutput(output.getFullPathName().toStdString(), true));
    HostBlock blocks[] = {HostBlock(256), HostBlock(kBlock)};

    const ThreadIo first = ThreadIo::now();
    const ThreadIo idle = ThreadIo::now(); // what a look at the count costs
    ASSERT_GE(first.reads, 0) << "the kernel's count of this thread's calls cannot be read";
    long allocations = 0;
    long blockingCalls = 0;
    std::string firstBlockingCall;
    for (int b = 0; b < 40; ++b)
    {
        HostBlock& block = blocks[b % 2];
        block.fill(hostSignal);
        alloc_counter::arm();
        blocking_calls::arm();
        engine->Process(&block.param);
        const long calls = blocking_calls::disarm();
        allocations += alloc_counter::disarm();
        if (calls > 0 && blockingCalls == 0)
            firstBlockingCall = blocking_calls::first();
        blockingCalls += calls;
    }
    const ThreadIo after = ThreadIo::now();
    EXPECT_EQ(after.reads - idle.reads, idle.reads - first.reads) << "reads on the audio thread";
    EXPECT_EQ(after.writes - idle.writes, idle.writes - first.writes) << "writes on the audio thread";
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(blockingCalls, 0) << "the first call that could wait: " << firstBlockingCall;
    EXPECT_FALSE(engine->isPlayFileAsOutputDone());
}

// The stream driven by hand, this thread standing in for the read-ahead
// thread: the frames come out in the file's order across the ring's wrap,
// a block the reader has not caught up with plays silence without skipping
// anything, and the pass ends with the block that reaches the file's end.
TEST_F(FilePlaybackTest, TheReadAheadRingSkipsNothingWhenTheReaderFallsBehind)
{
    constexpr int kFrames = 5 * 44100 / 2; // longer than the ring's second
    const auto file = writeWav(home.file("ring.wav"), 44100.0, 2, kFrames, longRamp);
    auto stream = TestFileStream::open(file, 44100.0, false);
    ASSERT_NE(stream, nullptr);
    HostBlock block(kBlock);
    std::vector<float> heard;
    int silentBlocks = 0;
    bool ended = false;
    for (int b = 0; b < 1000 && !ended; ++b)
    {
        if (silentBlocks > 0)
            stream->useTimeSlice(); // the reader catches up once it fell behind
        ended = stream->take(block.outputs, 2);
        int played = 0;
        while (played < kBlock && block.outputs[0].data[played] != 0.0f)
            ++played;
        if (played == 0)
            ++silentBlocks;
        for (int i = 0; i < kBlock; ++i)
        {
            ASSERT_EQ(block.outputs[1].data[i], block.outputs[0].data[i]) << b << " " << i;
            if (i >= played)
            {
                ASSERT_EQ(block.outputs[0].data[i], 0.0f) << "silence only at a block's end, " << b << " " << i;
            }
        }
        heard.insert(heard.end(), block.outputs[0].data, block.outputs[0].data + played);
    }
    EXPECT_TRUE(ended);
    EXPECT_GE(silentBlocks, 1) << "the reader never fell behind: the ring is longer than the file";
    ASSERT_EQ(heard.size(), static_cast<size_t>(kFrames));
    for (int i = 0; i < kFrames; ++i)
        ASSERT_EQ(heard[static_cast<size_t>(i)], longRamp(0, i)) << i;
}

// The device changed its rate: the file is read again at the new rate from
// where it stood, not from its start.
TEST_F(FilePlaybackTest, ARateChangeGoesOnFromTheSamePlaceInTheFile)
{
    const auto file = writeWav(home.file("retune.wav"), 44100.0, 2, 20000, longRamp);
    ASSERT_TRUE(engine->playFileAsOutput(file.getFullPathName().toStdString(), true));
    run(); // frames 0..511 at 44.1 kHz
    IAudioProcessorManager::SystemParam rate;
    rate.sampleRate = 48000;
    ASSERT_TRUE(engine->setSystemParam(rate));
    run(); // 512 frames at 48 kHz: 470 of the file
    rate.sampleRate = 44100;
    ASSERT_TRUE(engine->setSystemParam(rate));
    run();
    // 512 file frames, then llround((557 + 512) * 44100 / 48000) = 982 after the faster block.
    for (int i = 0; i < kBlock; ++i)
        ASSERT_EQ(host.outputs[0].data[i], longRamp(0, 982 + i) * gain) << i;
}
