// The power switch of the effect base: ramp lengths, the fade-out/fade-in
// sequence, the reset at the end of a fade-out, and the defaults.
#include "Core/FxCommon.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
// Records resets and multiplies its input by 2, so processed and dry differ.
class DoublingFx : public FxCommon
{
public:
    // Tells the tests whether a fade-out ran to its end: one that is restarted halfway leaves this
    // count unchanged.
    int resets = 0;
    int processCalls = 0;

    int getNumParameters() override { return 0; }
    void reset() override { ++resets; }
    void process(const ProcessParam& p) override
    {
        // The base decides whether this closure runs at all, so processCalls shows if the effect's
        // own code was reached, even where the output alone would not.
        processWithFade(p, [&] {
            ++processCalls;
            for (int ch = 0; ch < p.iChannels; ++ch)
                for (int s = 0; s < p.iSamples; ++s)
                    p.ppOutputs[ch][s] = 2.0f * p.ppInputs[ch][s];
        });
    }
};

using testsupport::RateScope;

// Runs one mono block of constant input 1.0 and returns the output.
std::vector<float> runBlock(FxCommon& fx, int samples)
{
    // The output starts at -7, a value no ramp yields, so a sample left unwritten fails the
    // comparisons. Both buffers are new on each call; only fx carries state from block to block.
    std::vector<float> in(static_cast<size_t>(samples), 1.0f), out(static_cast<size_t>(samples), -7.0f);
    float* ins[1] = {in.data()};
    float* outs[1] = {out.data()};
    IFxCommon::ProcessParam p{1, samples, ins, outs, ins};
    fx.process(p);
    return out;
}
} // namespace

TEST(FxCommonRamp, LengthIsThreeMillisecondsAtEveryRate)
{
    const struct
    {
        float rate;
        // The length is 0.003 times the rate, truncated and not rounded: 88200 Hz gives 264.6
        // samples and the ramp takes 264.
        int length;
    } cases[] = {{22050, 66}, {32000, 96}, {44100, 132}, {48000, 144}, {88200, 264}, {96000, 288}};
    for (const auto& c : cases)
    {
        // Has to stand before the effect, which takes its ramp length from the shared rate when it
        // is constructed.
        RateScope rate(c.rate);
        DoublingFx fx;
        EXPECT_EQ(fx.rampSamples(), c.length) << c.rate;
    }
}

// Below about 334 Hz 3 ms is less than a sample: the ramp keeps one step, so
// the switch still completes (and never reads before the ramp).
TEST(FxCommonRamp, VeryLowRatesKeepOneStepAndTheSwitchCompletes)
{
    // At 333 Hz, 3 ms is 0.999 samples, which truncation alone would turn into a ramp of length 0.
    for (float r : {1.0f, 200.0f, 333.0f})
    {
        RateScope rate(r);
        DoublingFx fx;
        EXPECT_EQ(fx.rampSamples(), 1) << r;
        fx.powerOn(true);
        runBlock(fx, 8);
        EXPECT_FALSE(fx.isBypassed()) << r;
        EXPECT_EQ(runBlock(fx, 8).back(), 2.0f) << r;
        fx.powerOn(false);
        runBlock(fx, 8);
        EXPECT_TRUE(fx.isBypassed()) << r;
        EXPECT_EQ(runBlock(fx, 8).back(), 1.0f) << r;
    }
}

TEST(FxCommonFade, NewEffectPassesInputAndNeverRunsItsCode)
{
    RateScope rate(44100);
    DoublingFx fx;
    const auto out = runBlock(fx, 64);
    for (float v : out)
        EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(fx.processCalls, 0);
    EXPECT_TRUE(fx.isBypassed());
}

TEST(FxCommonFade, SwitchingOnFadesDryOutThenProcessedIn)
{
    RateScope rate(44100);
    DoublingFx fx;
    fx.powerOn(true);

    // Block 1: dry input times 130/132 .. 0 over 131 samples, then silence, one reset at the end.
    const auto first = runBlock(fx, 256);
    // The first sample is already two steps below full level, 130/132 or about 0.985, and the gain
    // reaches 0 at s = 130.
    for (int s = 0; s < 131; ++s)
        EXPECT_FLOAT_EQ(first[static_cast<size_t>(s)], static_cast<float>(130 - s) / 132.0f) << s;
    for (int s = 131; s < 256; ++s)
        EXPECT_EQ(first[static_cast<size_t>(s)], 0.0f) << s;
    EXPECT_EQ(fx.resets, 1);
    // The bypass flag changes together with the reset, while the output is silent, so the first
    // processed sample comes in the next block.
    EXPECT_FALSE(fx.isBypassed());

    // Block 2: processed (x2); input ramp and output ramp multiply.
    const auto second = runBlock(fx, 256);
    for (int s = 0; s < 132; ++s)
    {
        // At s = 66 both ramps stand at 0.5, so the doubled input comes out as 2 * 0.5 * 0.5 =
        // 0.5.
        const float r = static_cast<float>(s) / 132.0f;
        EXPECT_NEAR(second[static_cast<size_t>(s)], 2.0f * r * r, 1e-6f) << s;
    }
    EXPECT_FLOAT_EQ(second[131], 2.0f * (131.0f / 132.0f) * (131.0f / 132.0f));
    for (int s = 132; s < 256; ++s)
        EXPECT_EQ(second[static_cast<size_t>(s)], 2.0f) << s;
    EXPECT_EQ(fx.resets, 1);
}

TEST(FxCommonFade, FadeOutEndingOnLastSampleSilencesTheNextBlock)
{
    RateScope rate(44100);
    DoublingFx fx;
    fx.powerOn(true);
    // Exactly the length of the fade-out. No sample is left after it, so the reset and the change
    // of the bypass flag wait for the next call.
    const auto first = runBlock(fx, 131);
    EXPECT_FLOAT_EQ(first[130], 0.0f);
    EXPECT_EQ(fx.resets, 0);
    EXPECT_TRUE(fx.isBypassed());

    // This block carries out the postponed reset and switch, and stays silent to its end instead
    // of starting the fade-in.
    const auto second = runBlock(fx, 64);
    for (float v : second)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(fx.resets, 1);
    EXPECT_FALSE(fx.isBypassed());
}

TEST(FxCommonFade, LastRequestWinsAndOnWhileOnRunsAFullCycle)
{
    RateScope rate(44100);
    DoublingFx fx;
    fx.powerOn(false);
    runBlock(fx, 50);
    fx.powerOn(true); // restarts the fade-out from the top
    const auto out = runBlock(fx, 200);
    // Had the fade-out gone on from where the first 50 samples left it, this would be 80/132.
    EXPECT_FLOAT_EQ(out[0], 130.0f / 132.0f);
    EXPECT_FALSE(fx.isBypassed());
    runBlock(fx, 400);
    // Two requests but one reset, because the first fade-out never finished.
    EXPECT_EQ(fx.resets, 1);

    fx.powerOn(true); // already on: fade-out, reset, fade back in
    const auto again = runBlock(fx, 200);
    // The factor 2 shows that the processed signal is being faded here, not the dry one.
    EXPECT_FLOAT_EQ(again[0], 2.0f * 130.0f / 132.0f);
    EXPECT_EQ(again[150], 0.0f);
    EXPECT_EQ(fx.resets, 2);
    EXPECT_FALSE(fx.isBypassed());
}

TEST(FxCommonFade, SwitchWhileReturningCancelsTheFadeBackIn)
{
    RateScope rate(44100);
    DoublingFx fx;
    fx.powerOn(true);
    runBlock(fx, 200);
    // Lets the 132-sample fade-in finish, so the next request starts from a settled effect.
    runBlock(fx, 200);
    fx.powerOn(false);
    runBlock(fx, 140); // fade-out ended at sample 131; returning (bypassed) with position 0
    EXPECT_TRUE(fx.isBypassed());
    const auto partial = runBlock(fx, 10); // dry ramping up: 0/132 .. 9/132
    // Dry sound returns under a single ramp; the squared ramp of the processed path would give
    // about 0.005 here instead of 0.068.
    EXPECT_FLOAT_EQ(partial[9], 9.0f / 132.0f);
    fx.powerOn(false);
    const auto out = runBlock(fx, 4);
    // Carrying on with the return would give 10/132; the new request jumps to the top of a
    // fade-out.
    EXPECT_FLOAT_EQ(out[0], 130.0f / 132.0f);
}

TEST(FxCommonFade, EmptyBlocksChangeNothingAndChannellessBlocksAdvanceTheRamp)
{
    RateScope rate(44100);
    DoublingFx fx;
    fx.powerOn(true);
    IFxCommon::ProcessParam empty{1, 0, nullptr, nullptr, nullptr};
    // Valid pointers, so the sample count of 0 is all that makes this block empty.
    float dummy = 0.0f;
    float* ptrs[1] = {&dummy};
    empty.ppInputs = ptrs;
    empty.ppOutputs = ptrs;
    fx.process(empty);
    // One sample is enough to read the ramp position: 130/132 means the empty block did not move
    // it.
    const auto first = runBlock(fx, 1);
    EXPECT_FLOAT_EQ(first[0], 130.0f / 132.0f);

    IFxCommon::ProcessParam noChannels{0, 200, nullptr, nullptr, nullptr};
    // One fade-out sample has been used, so 130 remain and 200 are more than enough.
    fx.process(noChannels); // the fade-out completes without touching audio
    EXPECT_EQ(fx.resets, 1);
    EXPECT_FALSE(fx.isBypassed());
}

TEST(FxCommonRamp, NewRateReachesOnlyEffectsThatAdoptIt)
{
    RateScope rate(44100);
    DoublingFx before;
    // Changes the shared rate but not this effect's own ramp, which stays at 132 until
    // fxOnSampleRateChanged is called.
    before.setSampleRate(48000);
    EXPECT_EQ(LibCommon::sampleRate, 48000.0f);
    DoublingFx after;
    EXPECT_EQ(before.rampSamples(), 132);
    EXPECT_EQ(after.rampSamples(), 144);
    before.fxOnSampleRateChanged();
    EXPECT_EQ(before.rampSamples(), 144);
}

TEST(FxCommonDefaults, TextsNamesTypesTempoAndData)
{
    DoublingFx fx;
    // The default text is ten times the value with one decimal. The effect reports no parameters,
    // yet the defaults answer for these indices too.
    EXPECT_EQ(fx.getParameterText(0, 0.25f), L"2.5");
    EXPECT_EQ(fx.getParameterText(3), L"0.0");
    EXPECT_EQ(fx.getParameterName(7), L"7");
    const auto type = fx.getParameterTypeAndValueList(2);
    EXPECT_EQ(type.first, 0);
    EXPECT_EQ(type.second, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(fx.bpm(), 60.0f);
    fx.setBpm(120.0f);
    EXPECT_EQ(fx.bpm(), 120.0f);
    // The tempo is 120 by now, so a rejected value can be told from a fall back to the default of
    // 60.
    for (float invalid :
         {0.0f, -30.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        fx.setBpm(invalid);
        EXPECT_EQ(fx.bpm(), 120.0f) << invalid;
    }
    // Starts at the other value, so the check proves that the call wrote to it.
    FxCapability cap = FxCapabilityAllChannels;
    fx.capability(cap);
    EXPECT_EQ(cap, FxCapabilityPerChannel);
    char buffer[4] = {};
    EXPECT_FALSE(fx.getRealtimeData(0, buffer, 4));
    EXPECT_EQ(fx.realtimeDataSize(0), 0);
    EXPECT_FALSE(fx.getBinaryData(0, buffer, 4));
    EXPECT_EQ(fx.getBinaryDataSize(0), 0);
    EXPECT_FALSE(fx.setBinaryData(0, buffer, 4));
}

TEST(FxCommonFade, EmptyStdFunctionClosureThrows)
{
    DoublingFx fx;
    fx.powerOn(true);
    // Completes the fade-out and switches the effect on; while bypassed it would never call the
    // closure and nothing would throw.
    runBlock(fx, 200);
    float in[4] = {}, out[4] = {};
    float* ins[1] = {in};
    float* outs[1] = {out};
    std::function<void()> empty;
    // This overload takes the sample count before the channel count, the reverse of ProcessParam.
    EXPECT_THROW(fx.processWithFade(ins, outs, 4, 1, empty), std::bad_function_call);
}
