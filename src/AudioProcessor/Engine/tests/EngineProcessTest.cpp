// The engine's block: the fixed chain, the output attenuation, mutes, the
// bypass cross-fade, the level stages and rate changes.
#include "EngineTestSupport.h"

#include "Core/LibCommon.h"
#include "Core/VectorOps.h"
#include "Engine/BlockImpl.h"
#include "Engine/IAudioProcessorManager.h"
#include "Engine/IBlock.h"
#include "Engine/ILevelControl.h"
#include "Engine/ISigPath.h"
#include "Engine/LevelControlImpl.h"
#include "utility/Decibels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace vlm::mivo;
using enginetest::HostBlock;
using enginetest::kBlock;

namespace
{
// A pure function of channel and sample, so a test can work out an expected value from the indices
// after the block has been processed.
float inputSignal(int c, int i)
{
    return enginetest::stereoTone(c, i);
}

class EngineTest : public ::testing::Test
{
protected:
    // All members are built before SetUp runs, so host can be used here although it is declared
    // after engine.
    void SetUp() override { engine = enginetest::transparentEngine(host); }

    // Refills the block before each call, so nothing left by the previous block is taken for
    // input. What carries over from one run to the next, such as a pending fade, lies in the
    // engine.
    bool run()
    {
        host.fill(inputSignal);
        return engine->Process(&host.param);
    }

    std::unique_ptr<IAudioProcessorManager> engine;
    HostBlock host{kBlock};
    const float attenuation = fromDb(-12.0f);
};
} // namespace

TEST_F(EngineTest, OutputIsTheChainOutputAttenuatedBy12dB)
{
    EXPECT_NEAR(attenuation, 0.2512f, 1e-4f);
    ASSERT_TRUE(run());
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kBlock; ++i)
            ASSERT_EQ(host.outputs[c].data[i], inputSignal(c, i) * attenuation) << c << " " << i;

    engine->input()->setLevel(6.0f);
    ASSERT_TRUE(run());
    // The brackets keep the order of the gains, input level first and attenuation second. Float
    // products round, so another grouping could differ in the last bit and fail this exact
    // comparison.
    for (int i = 0; i < kBlock; ++i)
        ASSERT_EQ(host.outputs[0].data[i], (inputSignal(0, i) * fromDb(6.0f)) * attenuation) << i;
}

TEST_F(EngineTest, NonFiniteInputSamplesReachTheChainAsZero)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    // Filled by hand instead of through run(), whose fill would overwrite the bad samples. They go
    // into inputs and outputs alike, so that both still hold the same block.
    host.fill(inputSignal);
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 3; ++k)
            host.inputs[c].data[10 + k] = host.outputs[c].data[10 + k] = bad[k];
    ASSERT_TRUE(engine->Process(&host.param));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kBlock; ++i)
        {
            // The three bad values lie at samples 10 to 12. Their neighbours must come out exact,
            // so a bad sample may not spread or silence the rest of the block.
            const float expected = i >= 10 && i < 13 ? 0.0f : inputSignal(c, i) * attenuation;
            ASSERT_EQ(host.outputs[c].data[i], expected) << c << " " << i;
        }
}

// A deactivated engine still reports success and passes the input at full level, without the 12 dB
// attenuation.
TEST_F(EngineTest, DeactivatedEngineLeavesTheHostInput)
{
    engine->Deactivate();
    EXPECT_FALSE(engine->IsActive());
    EXPECT_TRUE(run());
    EXPECT_EQ(host.out(1), std::vector<float>(host.inputs[1].data, host.inputs[1].data + kBlock));
    engine->Activate();
    EXPECT_TRUE(engine->IsActive());
}

TEST_F(EngineTest, BypassCrossFadesOneBlockEachWay)
{
    engine->bypassOutput(true);
    run();
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < kBlock; ++j)
        {
            // The weight runs from 1/kBlock at the first sample to exactly 1 at the last, so the
            // next block continues without a step. Where d is 0.5, an input x gives 0.5 * 0.2512x
            // + 0.5x, about 0.626x.
            const float d = static_cast<float>(j + 1) / kBlock;
            const float processed = inputSignal(c, j) * attenuation;
            ASSERT_FLOAT_EQ(host.outputs[c].data[j], (1.0f - d) * processed + d * inputSignal(c, j)) << c << " " << j;
        }

    run(); // bypassed: the host input passes untouched
    for (int j = 0; j < kBlock; ++j)
        ASSERT_EQ(host.outputs[0].data[j], inputSignal(0, j));

    engine->bypassOutput(false);
    run();
    for (int j = 0; j < kBlock; ++j)
    {
        // On the way back the same ramp weighs the processed signal, and the raw input gets the
        // remainder.
        const float d = static_cast<float>(j + 1) / kBlock;
        ASSERT_FLOAT_EQ(host.outputs[1].data[j], d * inputSignal(1, j) * attenuation + (1.0f - d) * inputSignal(1, j));
    }
    run();
    // The fade lasts one block only, so this one matches the plain attenuated signal exactly
    // again.
    EXPECT_EQ(host.outputs[0].data[100], inputSignal(0, 100) * attenuation);
}

// With a second request before any block has run, the first block is the raw input from its very
// first sample; a fade would have started near the attenuated level.
TEST_F(EngineTest, BypassTwiceBeforeABlockCancelsTheFade)
{
    engine->bypassOutput(true);
    engine->bypassOutput(true);
    run();
    for (int j = 0; j < kBlock; ++j)
        ASSERT_EQ(host.outputs[0].data[j], inputSignal(0, j));
}

// A muted block still counts as processed: Process returns true, unlike for a refused sample rate,
// where the output is silent as well.
TEST_F(EngineTest, OutputMuteSilencesEverySample)
{
    engine->setOutputMuteState(true);
    EXPECT_TRUE(engine->getOutputMuteState());
    EXPECT_TRUE(run());
    for (int c = 0; c < 2; ++c)
        for (float v : host.out(c))
            ASSERT_EQ(v, 0.0f);
}

TEST_F(EngineTest, InputMuteStillLetsTheBypassFadeRun)
{
    // With the input muted the chain makes silence; the bypass fade still runs
    // in this block and blends towards the raw input.
    engine->setInputMuteState(true);
    EXPECT_TRUE(engine->getInputMuteState());
    run();
    for (int j = 0; j < kBlock; ++j)
        ASSERT_EQ(host.outputs[0].data[j], 0.0f);
    engine->bypassOutput(true);
    run();
    for (int j = 0; j < kBlock; ++j)
    {
        // The processed side of the blend is zero here, so only the raw input's share, d times the
        // input, remains.
        const float d = static_cast<float>(j + 1) / kBlock;
        ASSERT_FLOAT_EQ(host.outputs[0].data[j], d * inputSignal(0, j)) << j;
    }
    run();
    EXPECT_EQ(host.outputs[0].data[7], inputSignal(0, 7));
}

// The output mute has the last word. The bypass fade alone would leave d times the raw input, as
// the test before shows, so zeros mean that the mute also covers what the fade adds.
TEST_F(EngineTest, InputMuteStillLetsTheOutputMuteApply)
{
    engine->setInputMuteState(true);
    engine->setOutputMuteState(true);
    engine->bypassOutput(true);
    run();
    for (float v : host.out(0))
        ASSERT_EQ(v, 0.0f);
}

TEST_F(EngineTest, LevelStagesReportTheirPeak)
{
    run();
    float peak = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kBlock; ++i)
            peak = std::max(peak, std::fabs(inputSignal(c, i)));
    // Both stages stand at 0 dB and the chain is transparent, so they report the same peak. The
    // output stage's figure is taken before the fixed attenuation, or it would be about a quarter
    // of this.
    EXPECT_EQ(engine->input()->maxVolumeValue(), peak);
    EXPECT_EQ(engine->output()->maxVolumeValue(), peak);
    engine->output()->setLevel(-6.0f);
    EXPECT_EQ(engine->output()->level(), -6.0f);
    run();
    // The reported peak follows the stage's own level: -6 dB brings it to about 0.501 of the
    // input's peak.
    EXPECT_FLOAT_EQ(engine->output()->maxVolumeValue(), peak * fromDb(-6.0f));
}

TEST(LevelControl, ZeroDbCopiesItsInputUnchanged)
{
    LevelControlImpl level;
    HostBlock host(100);
    // The largest magnitude is a negative sample, so a peak taken without the absolute value would
    // give 0.2 instead of 0.9.
    host.fill([](int c, int i) { return c == 0 ? (i == 37 ? -0.9f : 0.1f) : 0.2f; });
    // The outputs are cleared first, so that matching samples prove a copy was made.
    for (int c = 0; c < 2; ++c)
        vops::clear(host.outputs[c].data, 100);
    EXPECT_TRUE(level.Process(&host.param));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(host.outputs[0].data[i], i == 37 ? -0.9f : 0.1f);
    EXPECT_EQ(level.maxVolumeValue(), 0.9f);
    // A call without buffers succeeds and sets the peak back to 0, so the 0.9 of the last block
    // does not linger.
    vlm::audioprocessor::AudioProcessor::ProcessParam none;
    EXPECT_TRUE(level.Process(&none));
    EXPECT_EQ(level.maxVolumeValue(), 0.0f);
}

TEST(LevelControl, OnePassMatchesScaleThenCopyThenPeakToTheBit)
{
    // The three passes the stage once made, kept as the reference.
    struct Reference
    {
        std::vector<float> in, out;
        float peak = 0.0f;
    };
    // Takes its input by value, because the scaling works in place. The scaled samples are
    // expected in both in and out: the stage writes its gain back into the input buffer as well as
    // to the output.
    const auto threePasses = [](std::vector<float> in, float gain) {
        Reference r;
        vops::scale(in.data(), gain, in.data(), static_cast<int>(in.size()));
        r.out = in;
        r.peak = vops::maxMagnitude(r.out.data(), static_cast<int>(in.size()));
        r.in = std::move(in);
        return r;
    };
    // The fixed seed makes each run of the test use the same noise.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    struct Case
    {
        float dB;
        bool inPlace; // input and output the same buffer
    };
    const Case cases[] = {{0.0f, false}, {-80.0f, false}, {6.0f, false}, {-3.3f, true}, {12.0f, true}};
    // The lengths lie on and beside powers of two, so a loop that works in groups of samples must
    // also get its remainder right, down to a single sample.
    for (const Case& k : cases)
        for (int channels : {1, 2})
            for (int n : {1, 2, 3, 4, 5, 7, 8, 31, 64, 65, 127, 512, 1031})
            {
                LevelControlImpl level;
                level.setLevel(k.dB);
                HostBlock host(n, channels);
                host.fill([&](int, int i) { return i == n / 2 ? -0.0f : noise(rng); });
                // In stereo the peak lies in the second channel's last sample, negative.
                host.inputs[1].data[n - 1] = host.outputs[1].data[n - 1] = -1.5f;
                // Worked out before Process runs, since the stage changes the input buffers this
                // is computed from.
                Reference want[2];
                for (int c = 0; c < channels; ++c)
                    want[c] = threePasses(host.out(c), fromDb(k.dB));
                if (k.inPlace)
                    host.param.outputs = host.inputs;
                EXPECT_TRUE(level.Process(&host.param));
                float peak = 0.0f;
                for (int c = 0; c < channels; ++c)
                {
                    const std::vector<float> in(host.inputs[c].data, host.inputs[c].data + n);
                    // Read through param.outputs, which points at the input buffers in the
                    // in-place cases; host.outputs would then be the wrong place to look.
                    const std::vector<float> out(host.param.outputs[c].data, host.param.outputs[c].data + n);
                    ASSERT_EQ(in, want[c].in) << k.dB << " dB, n " << n << ", channel " << c;
                    ASSERT_EQ(out, want[c].out) << k.dB << " dB, n " << n << ", channel " << c;
                    // The stage reports one peak for all its channels. In stereo at 6 dB that is
                    // 1.5 * 1.995, about 2.99, from the second channel; in mono only the first
                    // channel counts.
                    peak = std::max(peak, want[c].peak);
                }
                ASSERT_EQ(level.maxVolumeValue(), peak) << k.dB << " dB, n " << n << ", channels " << channels;
            }
}

TEST(EngineGate, KeyedByTheInstrumentBeforeTheInputLevel)
{
    // At -80 dB the levelled signal lies below the gate's threshold, the
    // instrument itself far above: a gate keyed on the instrument opens.
    auto engine = IAudioProcessorManager::create();
    engine->input()->setLevel(-80.0f);
    HostBlock host(kBlock);
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    double outEnergy = 0.0, inEnergy = 0.0;
    for (int b = 0; b < 200; ++b)
    {
        host.fill([&](int, int) { return noise(rng); });
        // Copied before the call, so the measured input does not depend on what Process leaves in
        // the host's buffers.
        std::vector<float> in(host.inputs[0].data, host.inputs[0].data + kBlock);
        engine->Process(&host.param);
        // Only the last 10 of the 200 blocks are measured, so the time the gate takes to open does
        // not lower the result.
        if (b < 190)
            continue; // two seconds to open
        for (int i = 0; i < kBlock; ++i)
        {
            outEnergy += host.outputs[0].data[i] * host.outputs[0].data[i];
            inEnergy += in[static_cast<size_t>(i)] * in[static_cast<size_t>(i)];
        }
    }
    // The two gains multiply to 0.0001 * 0.2512, about 0.0000251. Energy grows with the square of
    // amplitude, hence the root below. A gate that stayed shut would bring the ratio near 0, far
    // outside the tolerance of a tenth.
    const double expected = fromDb(-80.0f) * fromDb(-12.0f);
    // The gate's band gains sit a little below 1 on noise (zero crossings pull them down).
    EXPECT_NEAR(std::sqrt(outEnergy / inEnergy) / expected, 1.0, 0.1);
}

TEST(EngineRate, RateChangesReachEveryBlockAndNewBlocksFollow)
{
    auto engine = IAudioProcessorManager::create();
    auto first = IBlock::createWithId("Dummy", nullptr);
    engine->sigPath()->addBlock(first.get(), 0);
    IAudioProcessorManager::SystemParam p;
    p.sampleRate = 48000;
    // One call has to reach the shared rate, the block in the signal path and the engine's own
    // gate, which is not part of that path; each is checked below.
    engine->setSystemParam(p);
    EXPECT_EQ(LibCommon::sampleRate, 48000.0f);
    EXPECT_EQ(dynamic_cast<BlockImpl&>(*first).getSystemParam().sampleRate, 48000);
    EXPECT_EQ(dynamic_cast<BlockImpl&>(*engine->noiseGate()).getSystemParam().sampleRate, 48000);

    // Building a block for 44100 Hz does not retune the running engine's rate.
    auto later = IBlock::createWithId("mivo.noisegate", nullptr);
    EXPECT_EQ(LibCommon::sampleRate, 48000.0f);
    engine->sigPath()->addBlock(later.get(), 1);
    // The block takes over the engine's rate when it is added, without another setSystemParam
    // call.
    EXPECT_EQ(dynamic_cast<BlockImpl&>(*later).getSystemParam().sampleRate, 48000);
    p.sampleRate = 44100;
    engine->setSystemParam(p);
    EXPECT_EQ(LibCommon::sampleRate, 44100.0f);
}

// Rates outside 8000..384000 Hz are refused: the effects keep their rate and
// the engine plays silence (never sound made for another rate) until it is
// given a rate it takes.
TEST(EngineRate, RatesOutsideTheRangeAreRefusedAndTheEngineKeepsQuiet)
{
    auto engine = IAudioProcessorManager::create();
    // With the gate off, the silence checked below cannot come from a closed gate.
    engine->noiseGate()->deactivate();
    IAudioProcessorManager::SystemParam p;
    p.sampleRate = 48000;
    ASSERT_TRUE(engine->setSystemParam(p));
    HostBlock host{kBlock};
    // 7999 and 384001 lie one step outside the two limits; zero and a negative rate must be
    // refused in the same way.
    for (int rate : {0, -44100, 200, 7999, 384001, 768000})
    {
        p.sampleRate = rate;
        EXPECT_FALSE(engine->setSystemParam(p)) << rate;
        EXPECT_EQ(LibCommon::sampleRate, 48000.0f) << rate;
        host.fill(inputSignal);
        EXPECT_FALSE(engine->Process(&host.param)) << rate;
        // The block was filled just before, so the zeros must have been written by Process.
        // Returning false alone would not keep old samples from being played.
        EXPECT_EQ(host.out(0), std::vector<float>(kBlock, 0.0f)) << rate;
    }
    // The limits themselves are accepted. 8000 comes right after a refused rate, so a refusal must
    // not block later changes.
    for (int rate : {8000, 384000, 44100})
    {
        p.sampleRate = rate;
        EXPECT_TRUE(engine->setSystemParam(p)) << rate;
        EXPECT_EQ(LibCommon::sampleRate, static_cast<float>(rate));
    }
    host.fill(inputSignal);
    EXPECT_TRUE(engine->Process(&host.param));
}

TEST(EngineGate, StartsAtTheGateDefaultsAndTakesTheDocumentOnes)
{
    auto engine = IAudioProcessorManager::create();
    IBlock& gate = *engine->noiseGate();
    EXPECT_EQ(gate.getId(), "mivo.noisegate");
    EXPECT_TRUE(gate.isActive());
    ASSERT_EQ(gate.paramCount(), 3);
    EXPECT_FLOAT_EQ(gate.paramValue(0), 0.06f);
    EXPECT_FLOAT_EQ(gate.paramValue(1), 0.16f);
    EXPECT_FLOAT_EQ(gate.paramValue(2), 0.0f); // the effect leaves its stored knob at 0
    // The amp document's default gate: 0.06, 0.16 and 1.
    const float document[] = {0.06f, 0.16f, 1.0f};
    // All three are set before any is read back, so a parameter that disturbed another would show.
    for (int i = 0; i < 3; ++i)
        gate.setParam(i, document[i]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(gate.paramValue(i), document[i]);
    // Index 3 is one past the last parameter: the write has no effect and the read gives 0, not
    // the 0.5 just passed.
    gate.setParam(3, 0.5f);
    EXPECT_EQ(gate.paramValue(3), 0.0f);
}
