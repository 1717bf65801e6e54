// Phase-vocoder shifters: ranges, the shift they produce, start-up and reset
// behaviour, host-rate conversion, large device blocks, and a steady state
// that does not allocate.
#include "Pitch/PvPitchShiftDn.h"
#include "Pitch/PvPitchShiftUp.h"
#include "Pitch/PvPitchShiftWhammy.h"
#include "Pitch/PvSmoothAttack.h"
#include "SignalProbe.h"
#include "TestSupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
// Runs `shifter` over `input` in blocks and returns the whole output.
std::vector<float> run(PvShifterFrame& shifter, const std::vector<float>& input, int block)
{
    std::vector<float> out(input.size(), 0.0f);
    for (size_t at = 0; at + static_cast<size_t>(block) <= input.size(); at += static_cast<size_t>(block))
        shifter.process(input.data() + at, out.data() + at, block);
    return out;
}

// Frequency of the last `tail` samples of a run.
double tailFrequency(const std::vector<float>& out, int tail, double rate)
{
    return signal_probe::dominantFrequency(out.data() + out.size() - static_cast<size_t>(tail), tail, rate);
}
} // namespace

TEST(PitchShifters, SemitonesAreClampedToEachShiftersRange)
{
    PvPitchShiftUp up;
    PvPitchShiftDn down;
    PvSmoothAttack smoother;
    struct Case
    {
        PvShifterFrame* shifter;
        float asked;
        float stored;
    };
    for (const Case c :
         {Case{&up, 30.0f, 24.0f}, Case{&up, -5.0f, 0.0f}, Case{&up, 7.5f, 7.5f}, Case{&down, -30.0f, -24.0f},
          Case{&down, 3.0f, 0.0f}, Case{&down, -7.0f, -7.0f}, Case{&smoother, 12.0f, 0.0f}})
    {
        c.shifter->setSemitone(c.asked);
        EXPECT_EQ(c.shifter->getSemitone(), c.stored) << "asked " << c.asked;
    }
}

TEST(PitchShifters, ShiftedToneMeasuresTheShiftedFrequency)
{
    constexpr double rate = 44100.0;
    const auto tone = signal_probe::sine(220.0, rate, 44100);
    struct Case
    {
        const char* name;
        std::unique_ptr<PvShifterFrame> shifter;
        float semitones;
        double expected;
    };
    Case cases[] = {
        {"up +12", std::make_unique<PvPitchShiftUp>(), 12.0f, 440.0},
        {"up 0", std::make_unique<PvPitchShiftUp>(), 0.0f, 220.0},
        {"up +7", std::make_unique<PvPitchShiftUp>(), 7.0f, 220.0 * std::pow(2.0, 7.0 / 12.0)},
        {"down -12", std::make_unique<PvPitchShiftDn>(), -12.0f, 110.0},
        {"down 0", std::make_unique<PvPitchShiftDn>(), 0.0f, 220.0},
        {"smoother", std::make_unique<PvSmoothAttack>(), 0.0f, 220.0},
        {"whammy +12", std::make_unique<PvPitchShiftWhammy>(), 12.0f, 440.0},
    };
    for (auto& c : cases)
    {
        c.shifter->setSemitone(c.semitones);
        const auto out = run(*c.shifter, tone, 512);
        // Half a second after the glide has settled; 1 % covers the scan's
        // resolution and the vocoder's bin-frequency estimate.
        EXPECT_NEAR(tailFrequency(out, 16384, rate), c.expected, c.expected * 0.01) << c.name;
        EXPECT_GT(signal_probe::rms(out.data() + out.size() - 16384, 16384), 0.1) << c.name;
    }
}

TEST(PitchShifters, OutputStartsSilentAndABlockSizeChangeResets)
{
    PvPitchShiftUp up;
    up.setSemitone(12.0f);
    const auto tone = signal_probe::sine(330.0, 44100.0, 44100);
    auto out = run(up, tone, 256);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(up.smoothedSemitone(), 12.0f);

    std::vector<float> block(300);
    up.process(tone.data(), block.data(), 300); // new size: silent again, glide restarts
    for (float v : block)
        ASSERT_EQ(v, 0.0f);
    EXPECT_LT(up.smoothedSemitone(), 12.0f);
    EXPECT_EQ(up.getSemitone(), 12.0f);
}

TEST(PitchShifters, OtherHostRatesKeepTheShift)
{
    struct Case
    {
        float rate;
        int block;
    };
    for (const Case c : {Case{48000.0f, 512}, Case{22050.0f, 256}, Case{96000.0f, 1024}})
    {
        PvPitchShiftUp up;
        up.setSampleRate(c.rate);
        up.setSemitone(12.0f);
        const auto tone = signal_probe::sine(220.0, c.rate, static_cast<int>(c.rate));
        const auto out = run(up, tone, c.block);
        // Linear-interpolation rate conversion adds images far from 440 Hz only.
        EXPECT_NEAR(tailFrequency(out, 8192, c.rate), 440.0, 4.4) << "rate " << c.rate;
    }
}

TEST(PitchShifters, ToolsFedTheSameBlocksShareOneRateConversion)
{
    // One tool converts the blocks to the internal rate; others fed the same
    // blocks run on that conversion and sound exactly as if each converted
    // its own, through a change of block length too.
    for (float rate : {48000.0f, 44100.0f, 96000.0f})
    {
        PvPitchShiftDn downAlone, downLead, downShared;
        PvPitchShiftUp upAlone, upShared;
        const std::pair<PvShifterFrame*, float> tools[] = {
            {&downAlone, -12.0f}, {&downLead, -12.0f}, {&downShared, -24.0f}, {&upAlone, 24.0f}, {&upShared, 24.0f}};
        for (const auto& [tool, semitones] : tools)
        {
            tool->setSampleRate(rate);
            tool->setSemitone(semitones);
        }
        PvPitchShiftDn downAlone24;
        downAlone24.setSampleRate(rate);
        downAlone24.setSemitone(-24.0f);
        const auto tone = signal_probe::sine(330.0, rate, 40 * 512 + 30 * 700);
        size_t at = 0;
        for (int b = 0; b < 70; ++b)
        {
            const int n = b < 40 ? 512 : 700;
            const float* in = tone.data() + at;
            at += static_cast<size_t>(n);
            std::vector<float> alone(static_cast<size_t>(n)), alone24(alone), lead(alone), shared(alone), up(alone),
                upFromShared(alone);
            downAlone.process(in, alone.data(), n);
            downAlone24.process(in, alone24.data(), n);
            upAlone.process(in, up.data(), n);
            const float* internal = downLead.toInternal(in, n);
            downLead.processInternal(internal, lead.data(), n);
            downShared.processInternal(internal, shared.data(), n);
            upShared.processInternal(internal, upFromShared.data(), n);
            ASSERT_EQ(lead, alone) << rate << " block " << b;
            ASSERT_EQ(shared, alone24) << rate << " block " << b;
            ASSERT_EQ(upFromShared, up) << rate << " block " << b;
            if (b == 69) // not silence passing for sameness: the shifted tone came out
            {
                EXPECT_GT(signal_probe::rms(alone.data(), n), 0.05) << rate;
            }
        }
    }
}

TEST(PitchShifters, DownShifterTakesDeviceBlocksLargerThanItsRings)
{
    // 4096 samples at 44100 Hz, and 2048 at 22050 Hz (4096 internal samples),
    // are fed through the 2048-sample rings in passes: the output stays whole.
    struct Case
    {
        float rate;
        int block;
    };
    for (const Case c : {Case{44100.0f, 4096}, Case{22050.0f, 2048}, Case{44100.0f, 1500}})
    {
        PvPitchShiftDn down;
        down.setSampleRate(c.rate);
        down.setSemitone(-12.0f);
        const auto tone = signal_probe::sine(440.0, c.rate, static_cast<int>(c.rate) * 2);
        const auto out = run(down, tone, c.block);
        EXPECT_NEAR(tailFrequency(out, 8192, c.rate), 220.0, 2.2) << "block " << c.block;
        // Every block after start-up carries sound: no pass was dropped.
        const int blocks = static_cast<int>(out.size()) / c.block;
        for (int b = 2; b < blocks; ++b)
            EXPECT_GT(signal_probe::rms(out.data() + b * c.block, c.block), 0.05) << "block " << b;
    }
}

TEST(PitchShifters, SmootherEnvelopeFallsTenPercentPerFrameInSilence)
{
    PvSmoothAttack smoother;
    smoother.setAttack(1.0f);
    smoother.setDecay(0.1f);
    std::vector<float> block(64), out(64);
    const auto tone = signal_probe::sine(86.1328125 * 4, 44100.0, 64 * 64); // bin 8 of a 1024 frame
    for (int b = 0; b < 64; ++b)
        smoother.process(tone.data() + b * 64, out.data(), 64);
    const float loud = smoother.envelope()[8];
    // Hann magnitude of amplitude 0.5 at a bin centre is 128; the envelope
    // sits there or one 10 % decay step below it.
    EXPECT_GT(loud, 0.85f * 128.0f);
    EXPECT_LT(loud, 129.0f);

    // Once the frame holds only silence, each frame takes 10 % off toward 1e-6.
    std::fill(block.begin(), block.end(), 0.0f);
    for (int b = 0; b < 16; ++b)
        smoother.process(block.data(), out.data(), 64);
    const float before = smoother.envelope()[8];
    smoother.process(block.data(), out.data(), 64);
    EXPECT_NEAR(smoother.envelope()[8], 0.9f * before + 1e-7f, before * 1e-5f);
}

TEST(PitchShifters, SteadyProcessingDoesNotAllocate)
{
    const auto tone = signal_probe::sine(200.0, 48000.0, 512);
    std::vector<float> out(512);
    PvPitchShiftUp up;
    PvPitchShiftDn down;
    PvSmoothAttack smoother;
    for (PvShifterFrame* s : {static_cast<PvShifterFrame*>(&up), static_cast<PvShifterFrame*>(&down),
                              static_cast<PvShifterFrame*>(&smoother)})
    {
        s->setSampleRate(48000.0f);
        s->setSemitone(s == &down ? -5.0f : 5.0f);
        s->process(tone.data(), out.data(), 512); // first block at this size may allocate
        alloc_counter::arm();
        for (int i = 0; i < 50; ++i)
            s->process(tone.data(), out.data(), 512);
        EXPECT_EQ(alloc_counter::disarm(), 0);
    }
}

TEST(PitchShifters, BlockLengthsThatComeBackDoNotAllocate)
{
    // Each change of block length restarts a shifter; its rings and the rate
    // conversion keep the room of every length seen, so once each length has
    // come once, switching between them allocates nothing.
    const auto tone = signal_probe::sine(200.0, 48000.0, 4096);
    std::vector<float> out(4096);
    const int lengths[] = {512, 64, 4096, 129, 1};
    PvPitchShiftUp up;
    PvPitchShiftDn down;
    for (PvShifterFrame* s : {static_cast<PvShifterFrame*>(&up), static_cast<PvShifterFrame*>(&down)})
    {
        s->setSampleRate(48000.0f);
        s->setSemitone(s == &down ? -12.0f : 12.0f);
        for (int n : lengths)
            s->process(tone.data(), out.data(), n);
        alloc_counter::arm();
        for (int round = 0; round < 3; ++round)
            for (int n : lengths)
                s->process(tone.data(), out.data(), n);
        EXPECT_EQ(alloc_counter::disarm(), 0);
    }
}
