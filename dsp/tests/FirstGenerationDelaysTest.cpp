/*
 * Checks the first-generation delay effects through their common frame: default times, knob texts,
 * tempo sync, echo positions, jitter and the limit set by the fixed line length. Each test opens a
 * RateScope before it builds an effect, because target delays are counted in samples at the
 * current rate. Knobs are set next, and then silence is run wherever the gliding current delay has
 * to reach its target before anything is measured. The sample rate and the random generator are
 * shared global state, so the jitter tests reseed the generator when they end.
 */
#include "ChannelPointerDriver.h"
#include "Common/SharedRandom.h"
#include "Core/LibCommon.h"
#include "DelayTestSupport.h"
#include "Fx/Delay/FxDelayDM2.h"
#include "Fx/Delay/FxDelayEchoFilt.h"
#include "Fx/Delay/FxDelayMono.h"
#include "Fx/Delay/FxDelayMultiHead.h"
#include "Fx/Delay/FxDelayRE201.h"
#include "Fx/Delay/FxDelayReverse.h"
#include "Fx/Delay/FxDelayTesk.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace first_generation_delays_test
{
using delaytest::narrow;
using delaytest::runMono;

// Runs silence until the delay rests on its target.
void settle(FirstGenerationDelayFrame& fx)
{
    // The glide advances only while audio runs, so up to 2000 blocks of 256 zeros are fed, about
    // 11.6 s at 44100 Hz. The comparison is exact, so this suits only an effect whose delay comes
    // fully to rest, not one that is still wandering. A failed ASSERT returns from this helper
    // alone, and the calling test carries on.
    fxdrive::switchOn(fx, 1);
    for (int k = 0; k < 2000 && fx.currentDelay() != fx.targetDelay(); ++k)
        runMono(fx, std::vector<float>(256, 0.0f));
    ASSERT_EQ(fx.currentDelay(), fx.targetDelay());
}

TEST(FirstGenerationDelays, DefaultTimesAndFixedLine)
{
    // Holds a factory rather than a finished effect, so that each object is built under the rate
    // then in force.
    struct Case
    {
        std::function<std::unique_ptr<FirstGenerationDelayFrame>()> make;
        double ms;
        const char* text;
    };
    const Case cases[] = {
        {[] { return std::make_unique<FxDelayDM2>(); }, 181.0, "181ms"},
        {[] { return std::make_unique<FxDelayRE201>(); }, 616.0, "616ms"},
        {[] { return std::make_unique<FxDelayTesk>(); }, 454.0, "454ms"},
        {[] { return std::make_unique<FxDelayEchoFilt>(); }, 640.0, "640ms"},
        {[] { return std::make_unique<FxDelayMono>(); }, 380.0, "380ms"},
        {[] { return std::make_unique<FxDelayMultiHead>(); }, 1840.0, "613ms"}, // the text shows T / 3
        {[] { return std::make_unique<FxDelayReverse>(); }, 640.0, "640ms"},
    };
    // The time in ms must agree at both rates while the line keeps the same number of samples, so
    // a higher rate leaves less time in the line.
    for (float rate : {44100.0f, 96000.0f})
    {
        testsupport::RateScope scope(rate);
        for (const Case& c : cases)
        {
            auto fx = c.make();
            // Tolerance: the tables give the defaults to the millisecond.
            EXPECT_NEAR(fx->targetDelay() / rate * 1000.0, c.ms, 0.6) << c.text;
            EXPECT_EQ(fx->lineLength(), FirstGenerationDelayFrame::kLineLength);
        }
    }
    testsupport::RateScope scope(44100.0f);
    for (const Case& c : cases)
    {
        auto fx = c.make();
        // The index of the time knob differs between effects and is not in the table, so one
        // matching text among all the knobs is enough.
        bool found = false;
        for (int i = 0; i < fx->getNumParameters(); ++i)
            found = found || narrow(fx->getParameterText(i)) == c.text;
        EXPECT_TRUE(found) << c.text;
        // The text of a given value is the plain tenths text, time included.
        for (int i = 0; i < fx->getNumParameters(); ++i)
            EXPECT_EQ(narrow(fx->getParameterText(i, 0.6f)), "6.0");
    }
}

// Pins down where each sync switch turns on, since the direction is not common to all. The DM2
// reads ON at 0.5 and OFF at 0.4, whereas the RE201 reads ON at 0.5 and OFF at 0.6, and the
// multi-head is ON at 0.
TEST(FirstGenerationDelays, SyncConventions)
{
    testsupport::RateScope scope(44100.0f);
    struct Case
    {
        std::function<std::unique_ptr<FirstGenerationDelayFrame>()> make;
        int time, sync;
        float value;
        const char* syncText;
        bool noteShown;
    };
    const Case cases[] = {
        {[] { return std::make_unique<FxDelayDM2>(); }, FxDelayDM2::Time, FxDelayDM2::Sync, 0.5f, "ON", true},
        {[] { return std::make_unique<FxDelayDM2>(); }, FxDelayDM2::Time, FxDelayDM2::Sync, 0.4f, "OFF", false},
        {[] { return std::make_unique<FxDelayTesk>(); }, FxDelayTesk::Time, FxDelayTesk::Sync, 1.0f, "ON", true},
        {[] { return std::make_unique<FxDelayRE201>(); }, FxDelayRE201::Time, FxDelayRE201::Sync, 0.5f, "ON", true},
        {[] { return std::make_unique<FxDelayRE201>(); }, FxDelayRE201::Time, FxDelayRE201::Sync, 0.6f, "OFF", false},
        {[] { return std::make_unique<FxDelayMultiHead>(); }, FxDelayMultiHead::Time, FxDelayMultiHead::Sync, 0.0f,
         "ON", true},
        {[] { return std::make_unique<FxDelayMono>(); }, FxDelayMono::Time, FxDelayMono::Sync, 0.5f, "ON", true},
    };
    for (const Case& c : cases)
    {
        auto fx = c.make();
        fx->setBpm(120.0f);
        fx->setParameter(c.sync, c.value);
        fx->setParameter(c.time, 0.6f);
        EXPECT_EQ(narrow(fx->getParameterText(c.sync)), c.syncText) << c.value;
        const std::string time = narrow(fx->getParameterText(c.time));
        // Comparing two booleans tests both directions: the note name has to appear with sync on
        // and must not appear with it off.
        EXPECT_EQ(time == "1/4", c.noteShown) << time; // row int(13 x 0.6) = 7
    }
}

// With feedback at 0 an impulse returns once per head, at one, two and three thirds of the delay,
// and each echo carries 0.6 / 3 = 0.2 of it. Any other sample after the first must be silent.
TEST(FirstGenerationDelays, MultiHeadAnswersWithThreeEchoes)
{
    testsupport::RateScope scope(44100.0f);
    FxDelayMultiHead fx;
    fx.setParameter(FxDelayMultiHead::Feedback, 0.0f);
    fx.setParameter(FxDelayMultiHead::Heads, 0.9f);
    fx.setParameter(FxDelayMultiHead::Time, 0.2f);
    EXPECT_EQ(fx.mode(), 3);
    EXPECT_EQ(narrow(fx.getParameterText(FxDelayMultiHead::Heads)), "4");
    settle(fx);
    const int h = static_cast<int>(fx.currentDelay() / 3.0);
    // The knob shows the spacing of the heads, not the full delay: a target of 1840 ms would read
    // 613ms.
    EXPECT_EQ(narrow(fx.getParameterText(FxDelayMultiHead::Time)),
              std::to_string(static_cast<int>(std::lround(fx.targetDelay() / 3.0 / 44.1))) + "ms");
    // Ten samples beyond 3h keep the last head inside the buffer.
    std::vector<float> in(static_cast<size_t>(3 * h + 10), 0.0f);
    in[0] = 1.0f;
    const std::vector<float> y = runMono(fx, in);
    const float third = 0.6f / 3.0f;
    // Starts at 1 because sample 0 is where the impulse itself enters.
    for (size_t k = 1; k < y.size(); ++k)
    {
        const bool head =
            k == static_cast<size_t>(h) || k == static_cast<size_t>(2 * h) || k == static_cast<size_t>(3 * h);
        // Tolerance: one float division and product.
        EXPECT_NEAR(y[k], head ? third : 0.0f, 1e-6f) << k;
    }
}

// The text is the mode plus one. The 0.63 row shows that values between the named steps still
// select a mode, here 2 as for 0.6.
TEST(FirstGenerationDelays, MultiHeadModesAndTexts)
{
    testsupport::RateScope scope(44100.0f);
    FxDelayMultiHead fx;
    struct Case
    {
        float x;
        int mode;
        const char* text;
    };
    for (const Case c :
         {Case{0.0f, 0, "1"}, Case{0.3f, 1, "2"}, Case{0.6f, 2, "3"}, Case{0.9f, 3, "4"}, Case{0.63f, 2, "3"}})
    {
        fx.setParameter(FxDelayMultiHead::Heads, c.x);
        EXPECT_EQ(fx.mode(), c.mode) << c.x;
        EXPECT_EQ(narrow(fx.getParameterText(FxDelayMultiHead::Heads)), c.text) << c.x;
    }
}

// One effect is carried through all the rows, so their order matters: the 0.8 row expects range 2
// only because the 0.6 row comes just before it. The time knob is never touched, which shows that
// a new range recomputes the target by itself.
TEST(FirstGenerationDelays, MonoRangesAndTheKeptRange)
{
    testsupport::RateScope scope(44100.0f);
    FxDelayMono fx;
    EXPECT_EQ(fx.range(), 2);
    struct Case
    {
        float x;
        int range;
        const char* text;
        double msAtTime06;
    };
    // 0.8 keeps the range chosen before (2, from 0.6) while its text reads "1s".
    for (const Case c : {Case{0.6f, 2, "500ms", 380.0}, Case{0.8f, 2, "1s", 380.0}, Case{0.3f, 0, "50ms", 30.4},
                         Case{0.4f, 1, "200ms", 140.0}, Case{0.7f, 3, "1s", 800.0}, Case{0.9f, 3, "1s", 800.0}})
    {
        fx.setParameter(FxDelayMono::Range, c.x);
        EXPECT_EQ(fx.range(), c.range) << c.x;
        EXPECT_EQ(narrow(fx.getParameterText(FxDelayMono::Range)), c.text) << c.x;
        EXPECT_NEAR(fx.targetDelay() / 44.1, c.msAtTime06, 0.01) << c.x;
    }
}

// The time must not be divided among heads here: the first echo sample has to sit at exactly d,
// neither earlier nor later.
TEST(FirstGenerationDelays, EchoFiltReturnsAWholeDelayUndivided)
{
    testsupport::RateScope scope(44100.0f);
    // Two runs that differ only in the level: their difference is the
    // band-passed echo alone, which starts exactly d samples after the impulse.
    std::vector<float> outputs[2];
    int d = 0;
    for (int run = 0; run < 2; ++run)
    {
        FxDelayEchoFilt fx;
        fx.setParameter(FxDelayEchoFilt::Feedback, 0.0f);
        fx.setParameter(FxDelayEchoFilt::Time, 0.0f); // 4410 samples
        fx.setParameter(FxDelayEchoFilt::Level, run == 0 ? 0.0f : 1.0f);
        settle(fx);
        d = static_cast<int>(fx.currentDelay());
        // The delay must be a whole number of samples, or index d would not mark the start of the
        // echo.
        ASSERT_EQ(static_cast<float>(d), fx.currentDelay());
        std::vector<float> in(static_cast<size_t>(d + 64), 0.0f);
        in[0] = 1.0f;
        outputs[run] = runMono(fx, in);
    }
    for (int k = 0; k < d; ++k)
        ASSERT_EQ(outputs[1][static_cast<size_t>(k)], outputs[0][static_cast<size_t>(k)]) << k;
    EXPECT_GT(std::fabs(outputs[1][static_cast<size_t>(d)] - outputs[0][static_cast<size_t>(d)]), 1e-3f);
}

// The table holds a hundredth of a second of steps: 44100 / 100 = 441 and 96000 / 100 = 960. A
// rate change rebuilds it and restarts the position.
TEST(FirstGenerationDelays, EchoFiltSweepTableFollowsTheRate)
{
    testsupport::RateScope scope(44100.0f);
    FxDelayEchoFilt fx;
    EXPECT_EQ(fx.sweepLength(), 441);
    fxdrive::switchOn(fx, 1);
    // The position must have left 0 here, or the later check for 0 would not prove a restart.
    EXPECT_GT(fx.sweepPosition(), 0);
    // The global rate has to change before the effect is notified, as the new table length is
    // taken from it.
    LibCommon::sampleRate = 96000.0f;
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(fx.sweepLength(), 960);
    EXPECT_EQ(fx.sweepPosition(), 0);
    // One step per host block, however long the block.
    runMono(fx, std::vector<float>(2048, 0.0f), 2048);
    EXPECT_EQ(fx.sweepPosition(), 1);
}

// Gives the shared random generator its starting seed back after each jitter test, even a failed
// one, so that later tests in the same process do not depend on which ran before.
class FirstGenerationJitter : public ::testing::Test
{
protected:
    void TearDown() override { sharedrandom::seed(sharedrandom::kStartSeed); }
};

// The wander only lengthens the delay, by 0.2 to 0.5 ms: 8.82 to 22.05 samples at 44100 Hz. The
// first 3 s let the initial glide finish, then the offset is sampled once per block over 1000
// blocks.
TEST_F(FirstGenerationJitter, VintageDelayWandersAboveItsTarget)
{
    testsupport::RateScope scope(44100.0f);
    sharedrandom::seed(11);
    FxDelayDM2 fx;
    fxdrive::switchOn(fx, 1);
    runMono(fx, std::vector<float>(3 * 44100, 0.0f), 128);
    float lowest = 1e9f, highest = -1e9f;
    for (int k = 0; k < 1000; ++k)
    {
        runMono(fx, std::vector<float>(128, 0.0f), 128);
        const float offset = fx.currentDelay() - fx.targetDelay();
        lowest = std::min(lowest, offset);
        highest = std::max(highest, offset);
    }
    // Tolerance: the glide trails a new goal by a little more than the float step.
    EXPECT_GE(lowest, 8.82f - 0.01f);
    EXPECT_LE(highest, 22.05f + 0.01f);
    // Without this, a constant offset inside the limits would pass as well.
    EXPECT_GT(highest - lowest, 5.0f);
}

TEST_F(FirstGenerationJitter, TeskSettlesWhenItsAnalogSwitchIsOff)
{
    testsupport::RateScope scope(44100.0f);
    FxDelayTesk fx;
    // The switch has to be off before settle(), which waits for the delay to equal its target
    // exactly.
    fx.setParameter(FxDelayTesk::Analog, 0.4f);
    EXPECT_EQ(narrow(fx.getParameterText(FxDelayTesk::Analog)), "OFF");
    fx.setParameter(FxDelayTesk::Time, 0.3f);
    settle(fx);
    fx.setParameter(FxDelayTesk::Analog, 0.6f);
    runMono(fx, std::vector<float>(44100, 0.0f), 128);
    // After a second with the switch on, the delay must sit above its target again; 8 lies just
    // under the 8.82 sample minimum seen in the DM2 test.
    EXPECT_GT(fx.currentDelay() - fx.targetDelay(), 8.0f);
}

TEST(FirstGenerationDelays, ReverseStartsAtHalfLevel)
{
    testsupport::RateScope scope(44100.0f);
    FxDelayReverse fx;
    EXPECT_EQ(fx.getParameter(FxDelayReverse::Level), 0.6f);
    EXPECT_EQ(fx.levelGain(), 0.5f);
    fx.setParameter(FxDelayReverse::Level, 0.6f);
    EXPECT_EQ(fx.levelGain(), 0.6f);
    // Restarts fade over the framework's 3 ms ramp.
    fx.setParameter(FxDelayReverse::Time, 0.0f);
    settle(fx);
    float in = 0.2f, out = 0.0f;
    float* pi = &in;
    float* po = &out;
    int run = 0, longest = 0;
    // One sample per call lets the fade flag be read after every sample. The longest unbroken run
    // is 131 calls, and the closing one makes 132, the whole samples in 3 ms x 44100 Hz = 132.3.
    for (int k = 0; k < 20000; ++k)
    {
        fx.process(&pi, &po, 1);
        run = fx.readout().fading() ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // The call that ends a fade is its last sample.
    EXPECT_EQ(longest + 1, 132);
}

// The limit is the last index of the line, kLineLength - 1. No audio is run before the checks, so
// the target must already be limited once the knobs and tempo are set.
TEST(FirstGenerationDelays, TargetsThatDoNotFitAreHeldInsideTheLine)
{
    testsupport::RateScope scope(96000.0f);
    const float last = static_cast<float>(FirstGenerationDelayFrame::kLineLength - 1);
    FxDelayMultiHead heads;
    heads.setParameter(FxDelayMultiHead::Time, 1.0f); // 3 s > 2.76 s
    EXPECT_EQ(heads.targetDelay(), last);
    FxDelayEchoFilt echo;
    echo.setParameter(FxDelayEchoFilt::Sync, 0.0f);
    echo.setParameter(FxDelayEchoFilt::Time, 1.0f);
    echo.setBpm(20.0f);
    EXPECT_EQ(echo.targetDelay(), last);
    // A rate change keeps the stored values and the line.
    LibCommon::sampleRate = 48000.0f;
    echo.fxOnSampleRateChanged();
    EXPECT_EQ(echo.getParameter(FxDelayEchoFilt::Time), 1.0f);
    EXPECT_EQ(echo.lineLength(), FirstGenerationDelayFrame::kLineLength);
}
} // namespace first_generation_delays_test
