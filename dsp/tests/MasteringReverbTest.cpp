// The mastering reverb: early-reflection timing, the pre-delay, room types,
// texts and meters.
#include "Common/Reverb/Freeverb/EarlyReflectionNetwork.h"
#include "Mastering/fxReverbMS.h"
#include "MasteringTestSupport.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mastering_reverb_test
{
using masteringtest::runMono;
using masteringtest::switchOn;

// The single 1 sits at sample 0, so an index in the response is directly a delay in samples. n
// must be at least 1, as v[0] is written without a check.
std::vector<float> impulse(int n)
{
    std::vector<float> v(static_cast<size_t>(n), 0.0f);
    v[0] = 1.0f;
    return v;
}

// Compares with exact zero, so even the faintest sample counts as sound. The silence before the
// first arrival must therefore be truly zero. Returns -1 if nothing sounds at all.
int firstSound(const std::vector<float>& v)
{
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] != 0.0f)
            return static_cast<int>(i);
    return -1;
}

TEST(MasteringReverb, EarlyReflectionsOfAnImpulse)
{
    EarlyReflectionNetwork network;
    network.setLength(fxReverbMS::kEarlyLineLength);
    network.setDelays(fxReverbMS::kEarlyTapDelays);
    // 600 samples reach past the last listed arrival at 517.
    std::vector<float> e(600);
    for (size_t i = 0; i < e.size(); ++i)
        e[i] = network.tick(i == 0 ? 1.0 : 0.0);
    // Each pair is a sample index and a tap weight. The loop below uses only the index, because
    // recirculated sound may change the later levels; the weight is checked exactly at 43 alone.
    const std::pair<int, float> arrivals[] = {{43, 0.439657f}, {104, 0.424322f}, {142, 0.463416f},
                                              {149, 0.490154f}, {471, 0.47646f}, {517, 0.48868f}};
    // The first arrival is the tap alone; later ones may carry recirculated parts too.
    EXPECT_EQ(e[43], 0.439657f);
    for (const auto& a : arrivals)
    {
        EXPECT_NE(e[static_cast<size_t>(a.first)], 0.0f) << a.first;
    }
    // Also shows that nothing leaves the network before its shortest tap.
    EXPECT_EQ(firstSound(e), 43);
}

TEST(MasteringReverb, WetOutputStartsWithTheFirstReflectionAfterThePreDelay)
{
    testsupport::RateScope rate(44100.0f);
    fxReverbMS fx;
    // Without this the dry impulse would come through as well, and firstSound() could find it
    // ahead of the reflection.
    fx.setParameter(fxReverbMS::WetOnly, 1.0f);
    switchOn(fx);
    EXPECT_EQ(firstSound(runMono(fx, impulse(1000))), 43); // the tank's combs are longer

    // A second instance, so the tail of the first impulse cannot be mistaken for the delayed one.
    fxReverbMS delayed;
    delayed.setParameter(fxReverbMS::WetOnly, 1.0f);
    delayed.setParameter(fxReverbMS::PreDelay, 0.1f); // 10 ms, 441 samples
    switchOn(delayed);
    // Silence lets the delay time move to its target while the line holds nothing audible. An
    // impulse sent during the move could arrive at some other sample than 441 + 43 = 484.
    runMono(delayed, std::vector<float>(2048, 0.0f)); // the glide has arrived
    EXPECT_EQ(firstSound(runMono(delayed, impulse(2000))), 441 + 43);
}

TEST(MasteringReverb, PreDelayTargetFollowsTheRate)
{
    // The longest pre-delay is 0.1 s, so the expected target is a tenth of the rate: 4410 samples
    // at 44100 Hz and 9600 at 96000 Hz.
    const std::pair<float, float> cases[] = {{44100.0f, 4410.0f}, {96000.0f, 9600.0f}};
    for (const auto& c : cases)
    {
        testsupport::RateScope rate(c.first);
        fxReverbMS fx;
        fx.setParameter(fxReverbMS::PreDelay, 1.0f);
        // Read before any block has run, so this is the goal of the glide and not the delay
        // reached so far.
        EXPECT_NEAR(fx.preDelayTarget(), c.second, 1e-3f);
        fx.setParameter(fxReverbMS::PreDelay, 3.0f); // held to 100 ms
        EXPECT_NEAR(fx.preDelayTarget(), c.second, 1e-3f);
        switchOn(fx);
        // 20000 samples are more than twice the longer delay of 9600, so delayed input is read
        // back as well as written.
        for (float v : runMono(fx, std::vector<float>(20000, 0.25f)))
            ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(MasteringReverb, RoomTypesAndDamping)
{
    fxReverbMS fx;
    EXPECT_EQ(fx.roomType(), 2);
    EXPECT_NEAR(fx.tankDamping(), 0.95f, 1e-6f);
    fx.setParameter(fxReverbMS::Damping, 1.0f);
    EXPECT_NEAR(fx.tankDamping(), 0.5f, 1e-6f);
    // The selector works in thousandths: 0.0015 picks room 1.
    fx.setParameter(fxReverbMS::RoomType, 0.0015f);
    EXPECT_EQ(fx.roomType(), 1);
    // Damping is still 1.0 from above, yet the result moves from 0.5 to 0.6. A change of room must
    // work out the tank damping again from the stored knob.
    EXPECT_NEAR(fx.tankDamping(), 0.6f, 1e-6f);
    // Picks no new room, so room 1 stays in use, though getParameter() still returns the 0.005
    // that was stored.
    fx.setParameter(fxReverbMS::RoomType, 0.005f);
    EXPECT_EQ(fx.roomType(), 1);
    EXPECT_EQ(fx.getParameter(fxReverbMS::RoomType), 0.005f);
}

TEST(MasteringReverb, Texts)
{
    fxReverbMS fx;
    EXPECT_EQ(fx.getParameterText(fxReverbMS::HighPassCorner), L"22Hz");
    EXPECT_EQ(fx.getParameterText(fxReverbMS::PreDelay), L"0ms");
    EXPECT_EQ(fx.getParameterText(fxReverbMS::EarlyLevel), L"-0.1dB");
    EXPECT_EQ(fx.getParameterText(fxReverbMS::DryLevel), L"50%");
    // Not the room number: a new effect is in room 2 while this text reads 0.0.
    EXPECT_EQ(fx.getParameterText(fxReverbMS::RoomType), L"0.0");
    EXPECT_EQ(fx.getParameterText(14), L"");
    EXPECT_EQ(fx.getParameter(14), 0.0f);
    EXPECT_EQ(fx.getParameter(-1), 0.0f);
}

TEST(MasteringReverb, MetersFollowDryAndWetAndResetWhenRead)
{
    testsupport::RateScope rate(44100.0f);
    fxReverbMS fx;
    // The dry meter must go on reading even though the dry signal is left out of the output.
    fx.setParameter(fxReverbMS::WetOnly, 1.0f);
    switchOn(fx);
    const auto out = runMono(fx, std::vector<float>(3000, 0.8f));
    float reading = 0.0f;
    ASSERT_TRUE(fx.getRealtimeData(fxReverbMS::DryMeter, &reading, 4));
    // 0.8 x 0.5 = 0.4, which is about -7.96 dB.
    EXPECT_NEAR(reading, 20.0f * std::log10(0.4f), 1e-4f); // dry level 0.5 of the input
    // No block has run since the last read, so the peak is gone and the level is minus infinity.
    // The wet meter below still holds its reading, as each meter is cleared by its own read.
    ASSERT_TRUE(fx.getRealtimeData(fxReverbMS::DryMeter, &reading, 4));
    EXPECT_EQ(reading, -std::numeric_limits<float>::infinity());
    ASSERT_TRUE(fx.getRealtimeData(fxReverbMS::WetMeter, &reading, 4));
    EXPECT_GT(reading, -60.0f);
    EXPECT_FALSE(fx.getRealtimeData(11, &reading, 4));
    EXPECT_FALSE(fx.getRealtimeData(fxReverbMS::WetMeter, nullptr, 4));
}
} // namespace mastering_reverb_test
