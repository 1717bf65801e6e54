// The room reverbs "mivo.roomControl", "mivo.roomControlDesktop" and
// "RevbRoom": their variants (knob ranges, tap delays, channels), the tone
// shelf, the dry path, the two-channel mix and block-length independence.
#include "Core/LibCommon.h"
#include "DspTestSupport.h"
#include "Fx/Reverb/Freeverb/FxRevbMIVO.h"
#include "Fx/Reverb/Freeverb/FxRevbRoom.h"
#include "Fx/Reverb/Freeverb/FxRevbRoomSmall.h"
#include "Lib/FxRegistry.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace room_reverb_test
{
namespace
{
using dsptest::RateScope;
using P = RoomReverbFrame::Parameter;

struct Flavour
{
    const char* id;
    // Builds the concrete class directly, because the tests need core(), earlyReflections() and
    // outputShelf(), which they reach through RoomReverbFrame and not through the registry's
    // IFxCommon.
    std::function<std::unique_ptr<RoomReverbFrame>()> make;
    int channels;
};

// Built once, on the first call. The order matters: some tests pick a variant by position, such as
// 1 for the two-channel one.
const std::vector<Flavour>& flavours()
{
    static const std::vector<Flavour> all = {
        {"mivo.roomControl", [] { return std::make_unique<FxRevbRoomSmall>(); }, 1},
        {"mivo.roomControlDesktop", [] { return std::make_unique<FxRevbMIVO>(); }, 2},
        {"RevbRoom", [] { return std::make_unique<FxRevbRoom>(); }, 1},
    };
    return all;
}

// Switched on and past the power fade (silence), so every later sample is the effect's.
std::unique_ptr<RoomReverbFrame> switchedOn(const Flavour& f)
{
    // Call this with a RateScope already in place, since the effect is built here and its tap
    // delays depend on the rate at that moment.
    auto fx = f.make();
    fx->powerOn(true);
    std::vector<float> in(512, 0.0f), out0(512), out1(512);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out0.data(), out1.data()};
    IFxCommon::ProcessParam p{f.channels, 512, ins, outs, ins};
    // Two blocks make 1024 silent samples, which must outlast the fade, or the exact comparisons
    // made later would catch its end. Silence also leaves no sound in the delay lines.
    for (int b = 0; b < 2; ++b)
        fx->process(p);
    return fx;
}

// Both sides need the same length: run() takes its sample count from the left one and applies the
// same offsets to the right.
struct Stereo
{
    std::vector<float> left, right;
};

// Feeds the input in blocks of at most `block` samples, the last one shorter: 5000 samples at 512
// give nine full blocks and one of 392. The effect keeps its state between calls, so successive
// runs continue one stream.
Stereo run(RoomReverbFrame& fx, int channels, const Stereo& input, int block)
{
    // The effect takes non-const pointers, so it works on a copy and the caller's input stays
    // intact for comparison. With one channel the right output is not handed over for processing
    // and keeps its zeros.
    Stereo in = input, out{std::vector<float>(input.left.size()), std::vector<float>(input.left.size())};
    const int n = static_cast<int>(in.left.size());
    for (int at = 0; at < n; at += block)
    {
        const int len = std::min(block, n - at);
        float* ins[2] = {in.left.data() + at, in.right.data() + at};
        float* outs[2] = {out.left.data() + at, out.right.data() + at};
        IFxCommon::ProcessParam p{channels, len, ins, outs, ins};
        fx.process(p);
    }
    return out;
}
} // namespace

TEST(RoomReverbs, RegistryGivesEachVariantWithItsChannelsAndDefaults)
{
    RateScope rate(44100.0f);
    for (const Flavour& f : flavours())
    {
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(f.id));
        ASSERT_NE(fx, nullptr) << f.id;
        FxCapability cap = FxCapabilityPerChannel;
        fx->capability(cap);
        EXPECT_EQ(cap, f.channels == 2 ? FxCapabilityAllChannels : FxCapabilityPerChannel) << f.id;
        ASSERT_EQ(fx->getNumParameters(), 5);
        const float defaults[] = {0.5f, 0.6f, 0.5f, 0.5f, 0.0f};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(fx->getParameter(i), defaults[i]) << f.id << " " << i;
        EXPECT_EQ(fx->getParameterText(P::Brightness), L"6.0");
        EXPECT_EQ(fx->getParameterName(P::Tone), L"2");
        // Index 5 is one past the last parameter: the write must be ignored and the read must give
        // 0. The reserved slot, in contrast, is a real index and keeps its value.
        fx->setParameter(5, 0.3f);
        EXPECT_EQ(fx->getParameter(5), 0.0f);
        fx->setParameter(P::Reserved, 0.7f);
        EXPECT_EQ(fx->getParameter(P::Reserved), 0.7f);
    }
}

// The scaled delays are cut to whole samples, not rounded: 517 x 48000 / 44100 is 562.7 and the
// table expects 562. At 44100 Hz four of the taps lie one sample below the pedal's, so the two
// sets are not interchangeable.
TEST(RoomReverbs, TapDelaysFollowTheRateExceptInThePedal)
{
    struct Case
    {
        float rate;
        int amp[6];
    } cases[] = {
        {44100.0f, {149, 516, 470, 142, 42, 103}},
        {48000.0f, {162, 562, 512, 154, 46, 113}},
        {96000.0f, {324, 1125, 1025, 309, 93, 226}},
    };
    // These counts hold at every rate, so the pedal's reflections move closer together in time as
    // the rate rises: 517 samples last 11.7 ms at 44100 Hz but 5.4 ms at 96000 Hz.
    const int pedal[6] = {149, 517, 471, 142, 43, 104};
    for (const auto& c : cases)
    {
        // Must precede the effects, which pick up the rate while they are constructed; no
        // rate-change call follows.
        RateScope rate(c.rate);
        FxRevbRoomSmall small;
        FxRevbMIVO desktop;
        FxRevbRoom room;
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_EQ(small.earlyReflections().delay(k), c.amp[k]) << c.rate << " tap " << k;
            EXPECT_EQ(desktop.earlyReflections().delay(k), c.amp[k]) << c.rate << " tap " << k;
            EXPECT_EQ(room.earlyReflections().delay(k), pedal[k]) << c.rate << " tap " << k;
        }
        // Only the pedal's taps ignore the rate; its reverb core still has to report the current
        // one.
        EXPECT_EQ(room.core().sampleRateInUse(), static_cast<int>(c.rate));
    }
}

TEST(RoomReverbs, RoomAndBrightnessRanges)
{
    RateScope rate(44100.0f);
    // Solving the feedback formula for room gives each range: (0.756 - 0.7) / 0.28 = 0.2 and
    // (0.868 - 0.7) / 0.28 = 0.6 for the first two variants, 0.6 to 0.92 for the third. Damping
    // falls as the knob rises, because a brighter room absorbs less treble.
    struct Case
    {
        int flavour;
        float knob, feedback, damping;
    } cases[] = {
        // Feedback 0.28 x room + 0.7 of the variant's room range; damping from the far end of its range.
        {0, 0.0f, 0.756f, 0.8f}, {0, 1.0f, 0.868f, 0.7f}, {1, 0.0f, 0.756f, 0.8f},
        {1, 1.0f, 0.868f, 0.7f}, {2, 0.0f, 0.868f, 0.9f}, {2, 1.0f, 0.9576f, 0.1f},
    };
    for (const auto& c : cases)
    {
        auto fx = flavours()[static_cast<size_t>(c.flavour)].make();
        fx->setParameter(P::RoomSize, c.knob);
        fx->setParameter(P::Brightness, c.knob);
        EXPECT_NEAR(fx->core().combFeedback(), c.feedback, 1e-6f) << c.flavour << " " << c.knob;
        EXPECT_NEAR(fx->core().combDamping(), c.damping, 1e-6f) << c.flavour << " " << c.knob;
        // The core's wet gain: setwet(0.7) at width 1.
        EXPECT_FLOAT_EQ(fx->core().wetGain(), 2.1f);
    }
}

TEST(RoomReverbs, ToneShelfSpansFifteenDecibelsAbove1170Hz)
{
    RateScope rate(44100.0f);
    // The three points lie on 30 x tone - 15 decibels, so the middle of the knob is flat.
    struct Case
    {
        float tone, highDb;
    } cases[] = {{0.0f, -15.0f}, {0.5f, 0.0f}, {1.0f, 15.0f}};
    for (const auto& c : cases)
    {
        FxRevbRoomSmall fx;
        fx.setParameter(P::Tone, c.tone);
        // Read at 22049 Hz, just below half the sample rate, where the shelf has reached its full
        // gain; at 1 Hz it must leave the signal alone.
        const BiquadCoeffs k = fx.outputShelf().coeffs();
        // Float coefficients: a few thousandths of a decibel.
        EXPECT_NEAR(dsptest::toDb(dsptest::magnitude(k, 22049.0, 44100.0)), c.highDb, 0.01) << c.tone;
        EXPECT_NEAR(dsptest::toDb(dsptest::magnitude(k, 1.0, 44100.0)), 0.0, 0.01) << c.tone;
    }
}

TEST(RoomReverbs, LevelZeroPassesChannelZeroDry)
{
    RateScope rate(44100.0f);
    const Stereo input{testsupport::noise(4096, 21), testsupport::noise(4096, 22)};
    for (const Flavour& f : flavours())
    {
        auto fx = switchedOn(f);
        fx->setParameter(P::Level, 0.0f);
        const Stereo out = run(*fx, f.channels, input, 512);
        // Exact equality from the first sample: no reverb may leak in, and the shelf at its
        // default tone must not alter a single bit.
        EXPECT_EQ(out.left, input.left) << f.id;
        if (f.channels == 2)
        {
            // The dry signal is taken from channel 0 for both outputs, so the right output is
            // compared with the left input.
            EXPECT_EQ(out.right, input.left) << f.id;
        }
    }
}

TEST(RoomReverbs, DesktopReverberatesEachSideAndReflectsTheirMean)
{
    RateScope rate(44100.0f);
    const int n = 4096;
    Stereo input{std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f)};
    // With the left input silent there is no dry sound on either output, and whatever reaches the
    // left one has crossed over from the right.
    input.right[0] = 1.0f;
    auto fx = switchedOn(flavours()[1]);
    fx->setParameter(P::Level, 1.0f);
    const Stereo out = run(*fx, 2, input, 512);
    // The left output hears the right input only through the early reflections.
    double leftEnergy = 0.0;
    for (float v : out.left)
        leftEnergy += static_cast<double>(v) * v;
    EXPECT_GT(leftEnergy, 1e-6);
    // Both outputs carry the same reflections through identical shelves, so
    // their difference is the right side's reverb alone: silent until its first comb.
    for (int i = 0; i < n; ++i)
    {
        // Subtracting the outputs cancels what they share. The first difference must fall exactly
        // on sample 1162, which pins the delay from both sides: earlier fails the near-zero check,
        // later fails the check at 1162 itself.
        const float diff = out.right[static_cast<size_t>(i)] - out.left[static_cast<size_t>(i)];
        if (i < 1162)
        {
            ASSERT_NEAR(diff, 0.0f, 1e-9f) << i;
        }
        else if (i == 1162)
        {
            EXPECT_GT(std::fabs(diff), 1e-4f);
        }
    }
}

TEST(RoomReverbs, OutputDoesNotDependOnTheBlockLength)
{
    RateScope rate(48000.0f);
    const Stereo input{testsupport::noise(5000, 23), testsupport::noise(5000, 24)};
    for (const Flavour& f : flavours())
    {
        auto reference = switchedOn(f);
        const Stereo expected = run(*reference, f.channels, input, 512);
        // Single samples, an odd length that drifts against the reference's 512, and one longer
        // than it. None but 1 divides 5000, so short final blocks are covered too.
        for (int block : {1, 77, 4096})
        {
            // A fresh effect for each length, since the tail of an earlier run would change the
            // output.
            auto fx = switchedOn(f);
            const Stereo out = run(*fx, f.channels, input, block);
            EXPECT_EQ(out.left, expected.left) << f.id << " " << block;
            EXPECT_EQ(out.right, expected.right) << f.id << " " << block;
        }
    }
}

TEST(RoomReverbs, TailSurvivesAPowerCycle)
{
    RateScope rate(44100.0f);
    const Stereo noise{testsupport::noise(22050, 25), testsupport::noise(22050, 26)};
    const Stereo silence{std::vector<float>(4096, 0.0f), std::vector<float>(4096, 0.0f)};
    for (const Flavour& f : flavours())
    {
        auto fx = switchedOn(f);
        fx->setParameter(P::Level, 1.0f);
        run(*fx, f.channels, noise, 512);
        fx->powerOn(false);
        // The fade-out needs processing to advance, so bypass is checked only after this silence
        // has run.
        run(*fx, f.channels, silence, 512);
        EXPECT_TRUE(fx->isBypassed()) << f.id;
        fx->powerOn(true);
        // This run takes up the fade-in. From here on the input is silent, so energy in the next
        // run can only come from sound stored before the power cycle.
        run(*fx, f.channels, silence, 512);
        // Only the early-reflection line was cleared: the room's tail plays on.
        const Stereo tail = run(*fx, f.channels, silence, 512);
        double energy = 0.0;
        for (float v : tail.left)
            energy += static_cast<double>(v) * v;
        EXPECT_GT(energy, 1e-3) << f.id;
    }
}
} // namespace room_reverb_test
