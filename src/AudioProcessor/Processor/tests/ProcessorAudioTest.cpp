// The processor hands the host's blocks to the engine: at the device's rate,
// with a mono input on both engine channels and subnormal input flushed,
// without allocating on the audio thread whatever the block lengths.
#include "Core/LibCommon.h"
#include "Engine/IBlock.h"
#include "Engine/ILevelControl.h"
#include "Processor/SampleRateChoice.h"
#include "Processor/SubnormalFlush.h"
#include "Processor/VlmAudioProcessor.h"
#include "ProcessorTestHome.h"
#include "TestSupport/AllocationCounter.h"
#include "WaveBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

namespace
{
// A processor prepared as the player prepares it: channel layout, then rate.
struct PreparedProcessor
{
    VlmAudioProcessor processor;

    PreparedProcessor(int inputs, int outputs, double rate, int block)
    {
        processor.setPlayConfigDetails(inputs, outputs, rate, block);
        processor.prepareToPlay(rate, block);
    }
};

void fillSine(float* data, int count, float amplitude)
{
    for (int i = 0; i < count; ++i)
        data[i] = amplitude * std::sin(0.05f * static_cast<float>(i));
}
} // namespace

TEST(ProcessorSampleRate, TheEngineRunsAtTheDeviceRate)
{
    // LibCommon::sampleRate follows the engine: its blocks take the engine's rate.
    PreparedProcessor prepared(2, 2, 48000.0, 512);
    EXPECT_FLOAT_EQ(LibCommon::sampleRate, 48000.0f);

    // A rate outside the listed ones runs at its real value, not at 44100 Hz.
    prepared.processor.prepareToPlay(22050.0, 512);
    EXPECT_FLOAT_EQ(LibCommon::sampleRate, 22050.0f);
    prepared.processor.prepareToPlay(44100.0, 512);
    EXPECT_FLOAT_EQ(LibCommon::sampleRate, 44100.0f);
}

TEST(ProcessorSampleRate, AChannelChangeGivesTheEngineTheCurrentRate)
{
    PreparedProcessor prepared(2, 2, 44100.0, 256);
    // The device changed its rate without a new prepareToPlay, then its channels.
    prepared.processor.setRateAndBufferSizeDetails(22050.0, 256);
    prepared.processor.setPlayConfigDetails(1, 2, 22050.0, 256);
    EXPECT_FLOAT_EQ(LibCommon::sampleRate, 22050.0f);
}

TEST(ProcessorSampleRate, RateRule)
{
    const struct
    {
        double device;
        int engine;
        bool listed;
    } cases[] = {
        {48000.0, 48000, true}, {44100.9, 44100, true},  {96000.0, 96000, true},      {32000.0, 32000, true},
        {88200.0, 88200, true}, {22050.0, 22050, false}, {192000.0, 192000, false},   {11025.5, 11025, false},
        {0.0, 44100, true},     {-48000.0, 44100, true}, {std::nan(""), 44100, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(vlm::processor::engineSampleRateFor(c.device), c.engine) << c.device;
        EXPECT_EQ(vlm::processor::isListedSampleRate(c.engine), c.listed) << c.device;
    }
}

TEST(ProcessorBlock, AMonoInputFeedsBothEngineChannels)
{
    PreparedProcessor prepared(1, 2, 44100.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    fillSine(buffer.getWritePointer(0), 512, 0.5f);
    buffer.clear(1, 0, 512); // the device has no second input
    juce::MidiBuffer midi;
    prepared.processor.processBlock(buffer, midi);

    float peak = 0.0f;
    for (int i = 0; i < 512; ++i)
    {
        EXPECT_EQ(buffer.getSample(1, i), buffer.getSample(0, i)) << i;
        peak = std::max(peak, std::fabs(buffer.getSample(1, i)));
    }
    EXPECT_GT(peak, 0.01f); // the right channel carries the input, not silence
}

// The player releases the processor when the device stops: the level meters
// then read silence, not the last block's level.
TEST(ProcessorBlock, AStoppedDeviceLeavesTheMetersAtSilence)
{
    PreparedProcessor prepared(2, 2, 44100.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    fillSine(buffer.getWritePointer(0), 256, 0.5f);
    fillSine(buffer.getWritePointer(1), 256, 0.5f);
    juce::MidiBuffer midi;
    prepared.processor.processBlock(buffer, midi);
    vlm::mivo::IAudioProcessorManager& engine = prepared.processor.getEngine();
    ASSERT_GT(engine.input()->maxVolumeValue(), 0.1f);
    ASSERT_GT(engine.output()->maxVolumeValue(), 0.0f);

    prepared.processor.releaseResources();
    EXPECT_EQ(engine.input()->maxVolumeValue(), 0.0f);
    EXPECT_EQ(engine.output()->maxVolumeValue(), 0.0f);
}

TEST(ProcessorBlock, StereoChannelsStayApart)
{
    PreparedProcessor prepared(2, 2, 44100.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    fillSine(buffer.getWritePointer(0), 256, 0.5f);
    buffer.clear(1, 0, 256);
    juce::MidiBuffer midi;
    prepared.processor.processBlock(buffer, midi);
    EXPECT_EQ(buffer.getMagnitude(1, 0, 256), 0.0f);
    EXPECT_GT(buffer.getMagnitude(0, 0, 256), 0.01f);
}

TEST(ProcessorBlock, SubnormalInputReachesTheEngineAsZero)
{
    PreparedProcessor prepared(2, 2, 44100.0, 4);
    // A deactivated engine writes nothing: the buffer then shows the input
    // exactly as the engine would have been given it.
    prepared.processor.getEngine().Deactivate();
    juce::AudioBuffer<float> buffer(2, 4);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[4] = {1.0e-39f, -0.0f, nan, 0.25f};
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4; ++i)
            buffer.setSample(c, i, values[i]);
    juce::MidiBuffer midi;
    prepared.processor.processBlock(buffer, midi);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(buffer.getSample(c, 0), 0.0f);
        EXPECT_FALSE(std::signbit(buffer.getSample(c, 0)));
        EXPECT_EQ(buffer.getSample(c, 1), 0.0f);
        EXPECT_TRUE(std::signbit(buffer.getSample(c, 1)));
        EXPECT_TRUE(std::isnan(buffer.getSample(c, 2)));
        EXPECT_EQ(buffer.getSample(c, 3), 0.25f);
    }
}

TEST(ProcessorBlock, FlushRule)
{
    const float smallestNormal = std::numeric_limits<float>::min();
    const float inf = std::numeric_limits<float>::infinity();
    float samples[] = {1.0e-39f,
                       -1.0e-39f,
                       std::numeric_limits<float>::denorm_min(),
                       smallestNormal,
                       -smallestNormal,
                       0.0f,
                       -0.0f,
                       inf,
                       -inf,
                       1.0f};
    vlm::processor::flushSubnormals(samples, 10);
    const float expected[] = {0.0f, 0.0f, 0.0f, smallestNormal, -smallestNormal, 0.0f, -0.0f, inf, -inf, 1.0f};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(samples[i], expected[i]) << i;
    EXPECT_TRUE(std::signbit(samples[6]));
}

TEST(ProcessorBlock, EmptyBlocksAreLeftAlone)
{
    PreparedProcessor prepared(2, 2, 44100.0, 64);
    juce::AudioBuffer<float> empty(2, 0);
    juce::MidiBuffer midi;
    prepared.processor.processBlock(empty, midi);
    EXPECT_EQ(empty.getNumSamples(), 0);
}

// The input copies are sized when the device is prepared: blocks that change
// length, as a device may send shorter ones than it announced, make the
// callback allocate nothing, a test file played in place of the input (as
// amp matching plays one) included.
TEST(ProcessorBlock, AlternatingBlockLengthsAllocateNothing)
{
    const std::filesystem::path file = processorTestHome() / "alternating-input.wav";
    wavebytes::writeFile(file, wavebytes::validWave(48000));
    for (const bool playingAFile : {false, true})
    {
        PreparedProcessor prepared(2, 2, 48000.0, 512);
        ASSERT_TRUE(prepared.processor.playFileAsInput(file.string(), playingAFile));
        juce::AudioBuffer<float> blocks[] = {juce::AudioBuffer<float>(2, 256), juce::AudioBuffer<float>(2, 512)};
        juce::MidiBuffer midi;
        for (int b = 0; b < 8; ++b)
        {
            juce::AudioBuffer<float>& block = blocks[b % 2];
            for (int c = 0; c < 2; ++c)
                fillSine(block.getWritePointer(c), block.getNumSamples(), 0.5f);
            alloc_counter::arm();
            prepared.processor.processBlock(block, midi);
            EXPECT_EQ(alloc_counter::disarm(), 0)
                << "block " << b << " of " << block.getNumSamples() << (playingAFile ? ", a file playing" : "");
        }
        prepared.processor.playFileAsInput("", false);
    }
}

// A block longer than announced goes to the engine in pieces of the prepared
// length: every piece is processed and nothing is allocated for it.
TEST(ProcessorBlock, ABlockLongerThanPreparedIsProcessedWholeInPieces)
{
    PreparedProcessor prepared(2, 2, 48000.0, 256);
    vlm::mivo::IAudioProcessorManager& engine = prepared.processor.getEngine();
    engine.noiseGate()->deactivate(); // the chain then passes its input, attenuated by the engine's 12 dB
    juce::AudioBuffer<float> block(2, 2 * 256 + 188);
    juce::MidiBuffer midi;
    for (int b = 0; b < 4; ++b) // past the gate's switching fade
    {
        for (int c = 0; c < 2; ++c)
            fillSine(block.getWritePointer(c), block.getNumSamples(), 0.5f);
        alloc_counter::arm();
        prepared.processor.processBlock(block, midi);
        EXPECT_EQ(alloc_counter::disarm(), 0) << "block " << b;
    }
    std::vector<float> input(static_cast<size_t>(block.getNumSamples()));
    fillSine(input.data(), block.getNumSamples(), 0.5f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < block.getNumSamples(); ++i)
            ASSERT_NEAR(block.getSample(c, i), input[static_cast<size_t>(i)] * 0.25118864f, 1e-6f) << c << " " << i;
}
