#include "ChannelPointerDriver.h"
#include "Core/DenormalGuard.h"
#include "MivoDelay/DelayModule/fxMivoDelayPingPong.h"
#include "MivoDelay/DelayModule/fxMivoDelayStandard.h"
#include "TestSupport/RateScope.h"
#include "mivoAmp/AmpChoices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pedal_delay_ping_pong_test
{
using P = PedalDelayFrame;
using fxdrive::ChannelPointerDriver;

std::string narrow(const std::wstring& w)
{
    return std::string(w.begin(), w.end());
}

// "1/4" at 120 BPM: the left line 22050 samples, the right 11025, both whole.
constexpr int kLeft = 22050;
constexpr int kRight = 11025;

// Feedback f, mix 1, flat shelves, hi-cut at 0, whole times, switched on.
void setUp(fxMivoDelayPingPong& fx, float feedbackKnob, int pointers)
{
    fx.setParameter(P::Feedback, feedbackKnob);
    fx.setParameter(P::Mix, 1.0f);
    fx.setParameter(P::TimeMode, ampchoice::codeValue(1));
    fx.setParameter(P::Time, 0.5f);
    fxdrive::switchOn(fx, pointers);
    fx.setBpm(120.0f); // clears the lines, both delays jump to their times
}

// The samples that are not zero, as (index, value).
std::vector<std::pair<int, float>> nonZero(const std::vector<float>& y)
{
    std::vector<std::pair<int, float>> found;
    for (size_t i = 0; i < y.size(); ++i)
        if (y[i] != 0.0f)
            found.emplace_back(static_cast<int>(i), y[i]);
    return found;
}

TEST(PedalDelayPingPong, RightLineRunsAtHalfTheLeftTime)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoDelayPingPong fx;
    // Tolerance: the time mapping is single precision, a tenth of a millisecond.
    EXPECT_NEAR(fx.targetDelay() / 44.1, 826.5, 0.1);
    EXPECT_NEAR(fx.rightTargetDelay() / 44.1, 413.3, 0.1);
    EXPECT_EQ(narrow(fx.getParameterText(P::Time)), "827ms");
    fx.setBpm(120.0f);
    fx.setParameter(P::TimeMode, ampchoice::codeValue(1));
    fx.setParameter(P::Time, 0.5f);
    EXPECT_EQ(narrow(fx.getParameterText(P::Time)), "1/4");
    EXPECT_EQ(fx.targetDelay(), 0.5f * 44100.0f);
    EXPECT_EQ(fx.rightTargetDelay(), 0.25f * 44100.0f);
    // A tempo change sets both delays at once.
    fx.setBpm(60.0f);
    EXPECT_EQ(fx.currentDelay(0), 44100.0f);
    EXPECT_EQ(fx.currentDelay(1), 22050.0f);
}

// The hi-cut at 0 passes a repeat's first sample scaled by 1 - p.
double firstOfHiCut()
{
    return 1.0 - std::exp(-2.0 * M_PI * 14983.9 / 44100.0);
}

TEST(PedalDelayPingPong, WithoutFeedbackEachSideEchoesOnlyItself)
{
    testsupport::RateScope rate(44100.0f);
    DenormalGuard noDenormals;
    for (int side : {0, 1})
    {
        fxMivoDelayPingPong fx;
        setUp(fx, 0.0f, 2);
        ChannelPointerDriver drive(2, kLeft + 200);
        drive.in[static_cast<size_t>(side)] = fxdrive::impulse(kLeft + 200);
        drive.run(fx);
        const int at = (side == 0 ? kLeft : kRight) - 1; // read after the write index advanced
        const auto own = nonZero(drive.out[static_cast<size_t>(side)]);
        ASSERT_FALSE(own.empty()) << side;
        EXPECT_EQ(own.front().first, at) << side;
        // Tolerance: the hi-cut pole is a float design.
        EXPECT_NEAR(own.front().second, firstOfHiCut(), 1e-5) << side;
        EXPECT_TRUE(nonZero(drive.out[static_cast<size_t>(1 - side)]).empty()) << side;
    }
}

TEST(PedalDelayPingPong, LeftImpulseBouncesRightThenLeft)
{
    testsupport::RateScope rate(44100.0f);
    DenormalGuard noDenormals;
    fxMivoDelayPingPong fx;
    setUp(fx, 0.6f, 2);
    const double f = fx.feedbackGain();
    const double g = firstOfHiCut();
    const int n = 2 * kLeft + kRight + 100;
    ChannelPointerDriver drive(2, n);
    drive.in[0] = fxdrive::impulse(n);
    drive.run(fx);
    const auto left = nonZero(drive.out[0]);
    const auto right = nonZero(drive.out[1]);
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    // First left after T_L, then right after T_L + T_R, each repeat scaled by f
    // and once more by the hi-cut; tolerance for the float hi-cut design.
    EXPECT_EQ(left.front().first, kLeft - 1);
    EXPECT_NEAR(left.front().second, g, 1e-5);
    EXPECT_EQ(right.front().first, kLeft + kRight - 1);
    EXPECT_NEAR(right.front().second, f * g * g, 1e-5);
    // The left output after its first echo has faded: the next repeat at 2 T_L + T_R.
    // (The flat shelves leave a float rounding tail far below 1e-6.)
    const auto second = std::find_if(left.begin(), left.end(), [](const auto& s) {
        return s.first >= kLeft + 1000 && std::fabs(s.second) > 1e-6f;
    });
    ASSERT_NE(second, left.end());
    EXPECT_EQ(second->first, 2 * kLeft + kRight - 1);
    EXPECT_NEAR(second->second, f * f * g * g * g, 1e-5);
}

TEST(PedalDelayPingPong, MonoCallMixesBothLinesAtHalfHeight)
{
    testsupport::RateScope rate(44100.0f);
    DenormalGuard noDenormals;
    fxMivoDelayPingPong fx;
    setUp(fx, 0.0f, 1);
    ChannelPointerDriver drive(1, kLeft + 200);
    drive.in[0] = fxdrive::impulse(kLeft + 200);
    drive.run(fx);
    const auto echoes = nonZero(drive.out[0]);
    ASSERT_GE(echoes.size(), 2u);
    EXPECT_EQ(echoes.front().first, kRight - 1);
    // Tolerance: the hi-cut pole is a float design.
    EXPECT_NEAR(echoes.front().second, 0.5 * firstOfHiCut(), 1e-5);
    EXPECT_NEAR(drive.out[0][kLeft - 1], 0.5 * firstOfHiCut(), 1e-5);
}

// A rate change keeps the write positions unless the lines change length;
// the standard engine starts its writers again.
TEST(PedalDelayPingPong, RateChangeKeepsTheWritePositions)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoDelayPingPong pingPong;
    fxMivoDelayStandard standard;
    for (P* fx : {static_cast<P*>(&pingPong), static_cast<P*>(&standard)})
    {
        fxdrive::switchOn(*fx, 2);
        ChannelPointerDriver drive(2, 100);
        drive.run(*fx);
    }
    const int written = pingPong.newestWritten(0);
    ASSERT_EQ(standard.newestWritten(0), written);
    ASSERT_GT(written, 100);
    {
        // The lines hold 265041 samples at and below 44100 Hz: same length.
        testsupport::RateScope lower(22050.0f);
        pingPong.fxOnSampleRateChanged();
        standard.fxOnSampleRateChanged();
        EXPECT_EQ(pingPong.newestWritten(0), written);
        EXPECT_EQ(pingPong.newestWritten(1), written);
        EXPECT_EQ(standard.newestWritten(0), standard.lineLength() - 1);
        // Knob 0 applied again: the default 826.5 ms at the new rate.
        EXPECT_NEAR(pingPong.targetDelay() / 22.05, 826.5, 0.1);
        EXPECT_EQ(pingPong.rightTargetDelay(), 0.5f * pingPong.targetDelay());
        // Above 44100 Hz the lines grow, and a resized line starts again.
        testsupport::RateScope higher(48000.0f);
        pingPong.fxOnSampleRateChanged();
        EXPECT_EQ(pingPong.newestWritten(0), pingPong.lineLength() - 1);
    }
}
} // namespace pedal_delay_ping_pong_test
