// The amplifier's reverb block "mivo.reverb": its parameter table and texts,
// the room types, the mappings onto the down-sampled core, the rate-dependent
// early reflections, the dry path, and the stream's independence of how it
// is cut into blocks.
#include "Core/LibCommon.h"
#include "DspTestSupport.h"
#include "Fx/Reverb/Freeverb/FxFreeverbDnSample.h"
#include "Lib/FxRegistry.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace amp_reverb_block_test
{
namespace
{
using dsptest::RateScope;
using P = FxFreeverbDnSample::Parameter;

// Runs `in` through a switched-on effect in blocks of the given lengths (cycled), two channels.
std::vector<float> runStream(FxFreeverbDnSample& fx, const std::vector<float>& left, const std::vector<float>& right,
                             const std::vector<int>& blocks, std::vector<float>* rightOut = nullptr)
{
    const int total = static_cast<int>(left.size());
    std::vector<float> inL(left), inR(right), outL(left.size()), outR(left.size());
    size_t b = 0;
    for (int at = 0; at < total;)
    {
        const int n = std::min(blocks[b++ % blocks.size()], total - at);
        float* ins[2] = {inL.data() + at, inR.data() + at};
        float* outs[2] = {outL.data() + at, outR.data() + at};
        IFxCommon::ProcessParam p{2, n, ins, outs, ins};
        fx.process(p);
        at += n;
    }
    if (rightOut != nullptr)
        *rightOut = outR;
    return outL;
}

// A block switched on and run past its power fade with silence.
std::unique_ptr<FxFreeverbDnSample> switchedOn()
{
    auto fx = std::make_unique<FxFreeverbDnSample>();
    fx->powerOn(true);
    std::vector<float> in(512, 0.0f), out(512);
    for (int b = 0; b < 4; ++b)
    {
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {out.data(), out.data()};
        IFxCommon::ProcessParam p{1, 512, ins, outs, ins};
        fx->process(p);
    }
    return fx;
}

double rms(const std::vector<float>& v, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        sum += static_cast<double>(v[i]) * v[i];
    return std::sqrt(sum / static_cast<double>(v.size() - from));
}
} // namespace

TEST(AmpReverbBlock, FreshBlockIsChamberWithTheStoredDefaults)
{
    RateScope rate(44100.0f);
    std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx("mivo.reverb"));
    ASSERT_NE(fx, nullptr);
    FxCapability cap = FxCapabilityPerChannel;
    fx->capability(cap);
    EXPECT_EQ(cap, FxCapabilityAllChannels);
    ASSERT_EQ(fx->getNumParameters(), 7);
    const float defaults[] = {0.8f, 0.3f, 0.5f, 0.5f, 0.0f, 0.0f, 0.2f};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(fx->getParameter(i), defaults[i]) << i;
    EXPECT_EQ(fx->getParameterText(P::Level), L"8.0");
    EXPECT_EQ(fx->getParameterText(P::LowCut), L"20.0Hz");
    EXPECT_EQ(fx->getParameterText(P::HighCut), L"8000.0Hz");
    EXPECT_EQ(fx->getParameterText(P::RoomType), L"Chamber");
    EXPECT_EQ(fx->getParameterText(7), L" ");
    EXPECT_EQ(fx->getParameterName(3), L"3");
    // Stored as given, mapped clamped.
    fx->setParameter(P::LowCut, 1.5f);
    EXPECT_EQ(fx->getParameter(P::LowCut), 1.5f);
    EXPECT_EQ(fx->getParameterText(P::LowCut), L"400.0Hz");
}

TEST(AmpReverbBlock, RoomTypeValuesPickTheirTypes)
{
    RateScope rate(44100.0f);
    const wchar_t* names[] = {L"Room Studio A", L"Room Studio B", L"Chamber",    L"Hall Natural", L"Hall Medium",
                              L"Hall Ambient",  L"Plate Short",   L"Plate Rich", L"Plate Long"};
    FxFreeverbDnSample fx;
    for (int k = 0; k <= 8; ++k)
    {
        fx.setParameter(P::RoomType, static_cast<float>(k) / 10.0f);
        EXPECT_EQ(fx.roomType(), k);
        EXPECT_EQ(fx.getParameterText(P::RoomType), names[k]);
        EXPECT_FLOAT_EQ(fx.core().getwet(), freeverbroom::kRoomTypes[k].wet) << k;
    }
    for (float v : {0.85f, 0.9f, 1.0f, 7.0f})
    {
        fx.setParameter(P::RoomType, v);
        EXPECT_EQ(fx.getParameterText(P::RoomType), L"Plate Long") << v;
    }
    EXPECT_STREQ(freeverbroom::roomTypeName(-1), L"Error");
    EXPECT_STREQ(freeverbroom::roomTypeName(9), L"Error");
}

TEST(AmpReverbBlock, KnobCurvesAreHeldToTheUnitRange)
{
    struct Case
    {
        int type;
        float x, expected;
    } cases[] = {
        // The sums of the coefficients (worked in double); type 4 passes 1 at the top and is held there.
        {0, 0.3f, 0.3f},        {0, 1.4f, 1.0f},        {1, 1.0f, 0.97429820f}, {2, 0.5f, 0.29624217f},
        {3, 1.0f, 0.99982357f}, {4, 0.5f, 0.70286101f}, {4, 1.0f, 1.0f},        {7, 0.5f, 0.0f},
    };
    for (const auto& c : cases)
        // The quartics run in float: a few ulps of their sum.
        EXPECT_NEAR(freeverbroom::KnobControl{c.type}.getValue(c.x), c.expected, 2e-6f) << c.type << " " << c.x;
}

TEST(AmpReverbBlock, DecayAndDampingFollowTheRoomType)
{
    RateScope rate(44100.0f);
    FxFreeverbDnSample fx;
    fx.setParameter(P::RoomType, 0.5f); // "Hall Ambient"
    fx.setParameter(P::Decay, 1.0f);
    // Core feedback 0.28 x 0.999 + 0.7, in float.
    EXPECT_NEAR(fx.core().combFeedback(), 0.97972f, 1e-5f);
    fx.setParameter(P::RoomType, 0.0f); // "Room Studio A"
    fx.setParameter(P::Decay, 0.0f);
    EXPECT_NEAR(fx.core().combFeedback(), 0.798f, 1e-6f);

    // Damping knob 0 is the bright end of the range, 1 the dark end.
    fx.setParameter(P::Damping, 0.0f);
    EXPECT_FLOAT_EQ(fx.core().getdampf0(), 5000.0f);
    fx.setParameter(P::Damping, 1.0f);
    EXPECT_FLOAT_EQ(fx.core().getdampf0(), 2400.0f);
    // The core runs at half the rate.
    EXPECT_EQ(fx.core().sampleRateInUse(), 22050);
    EXPECT_NEAR(fx.core().getdamp(), std::exp(-2.0 * M_PI * 2400.0 / 22050.0), 1e-6);
}

TEST(AmpReverbBlock, RateSetsTheEarlyReflectionsAndTheCoreRate)
{
    struct Case
    {
        float rate;
        int line, coreRate;
        int taps[6];
        float dampingScale;
    } cases[] = {
        {96000.0f, 653, 48000, {161, 561, 511, 154, 45, 113}, 1.2f},
        {44100.0f, 300, 22050, {74, 258, 235, 71, 21, 52}, 1.0f},
        // Half of 32000 lies below the core's range: it stays where it was made.
        {32000.0f, 217, 22050, {53, 187, 170, 51, 15, 37}, 1.0f},
    };
    for (const auto& c : cases)
    {
        RateScope rate(c.rate);
        FxFreeverbDnSample fx;
        EXPECT_EQ(fx.earlyReflections().length(), c.line) << c.rate;
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(fx.earlyReflections().delay(k), c.taps[k]) << c.rate << " tap " << k;
        EXPECT_EQ(fx.core().sampleRateInUse(), c.coreRate) << c.rate;
        // Chamber at damping 0.3: 20000 - 18000 x 0.3 Hz.
        EXPECT_FLOAT_EQ(fx.core().getdampf0(), 14600.0f * c.dampingScale) << c.rate;
    }
}

TEST(AmpReverbBlock, ReadsChannelZeroAndWritesItToBothOutputs)
{
    RateScope rate(44100.0f);
    const int n = 8192;
    const std::vector<float> noise = testsupport::noise(n, 3);
    const std::vector<float> silence(n, 0.0f);

    auto fx = switchedOn();
    std::vector<float> right;
    const auto left = runStream(*fx, silence, noise, {512}, &right);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(left[static_cast<size_t>(i)], 0.0f) << i;
    EXPECT_EQ(right, left);

    auto other = switchedOn();
    const auto wetLeft = runStream(*other, noise, silence, {512}, &right);
    EXPECT_EQ(right, wetLeft);
    EXPECT_GT(rms(wetLeft, 0), 0.01);
}

TEST(AmpReverbBlock, MixSetsTheDryLevelOnceTheGlidesSettle)
{
    RateScope rate(44100.0f);
    struct Case
    {
        float mix, dryDb;
    } cases[] = {{0.0f, 3.0f}, {0.5f, 0.0f}, {1.0f, -3.0f}};
    const int n = 44100;
    const std::vector<float> noise = testsupport::noise(n, 5);
    for (const auto& c : cases)
    {
        auto fx = switchedOn();
        fx->setParameter(P::Level, 0.0f); // no wet signal at all
        fx->setParameter(P::Mix, c.mix);
        const auto out = runStream(*fx, noise, noise, {512});
        // A float glide of share 0.005 stops once its step falls under half an ulp,
        // up to 100 ulps (1.2e-5 relative) short of its target.
        const double gain = std::pow(10.0, c.dryDb / 20.0);
        for (int i = 20000; i < n; ++i)
        {
            const double expected = gain * noise[static_cast<size_t>(i)];
            ASSERT_NEAR(out[static_cast<size_t>(i)], expected, 2e-5 * std::fabs(expected) + 1e-9) << c.mix << " " << i;
        }
    }
}

TEST(AmpReverbBlock, OutputDoesNotDependOnHowTheStreamIsCut)
{
    RateScope rate(48000.0f);
    const int n = 6000;
    const std::vector<float> noise = testsupport::noise(n, 11);
    auto reference = switchedOn();
    const auto expected = runStream(*reference, noise, noise, {512});
    const std::vector<std::vector<int>> cuts = {{1}, {3}, {511}, {1, 64, 3, 700, 2}};
    for (const auto& cut : cuts)
    {
        auto fx = switchedOn();
        const auto out = runStream(*fx, noise, noise, cut);
        for (int i = 0; i < n; ++i)
            // Every stage runs sample by sample: only float rounding may differ.
            ASSERT_NEAR(out[static_cast<size_t>(i)], expected[static_cast<size_t>(i)], 1e-6f)
                << "first cut " << cut[0] << " sample " << i;
    }
}

TEST(AmpReverbBlock, DefaultsStayStableAtTheLowestRate)
{
    // At 22050 Hz the doubled high cut (16 kHz) and the studio shelves (12 kHz)
    // lie past half the rate: the designs hold them below it.
    RateScope rate(22050.0f);
    for (int k = 0; k <= 8; ++k)
    {
        auto fx = switchedOn();
        fx->setParameter(P::RoomType, static_cast<float>(k) / 10.0f);
        const std::vector<float> noise = testsupport::noise(22050, 13);
        const std::vector<float> silence(22050 * 2, 0.0f);
        const auto out = runStream(*fx, noise, noise, {512});
        const auto tail = runStream(*fx, silence, silence, {512});
        for (float v : tail)
            ASSERT_TRUE(std::isfinite(v)) << k;
        // The tail dies away: its last part is well below its first.
        EXPECT_LT(rms(std::vector<float>(tail.end() - 2048, tail.end()), 0),
                  0.5 * rms(std::vector<float>(tail.begin(), tail.begin() + 2048), 0))
            << k;
        EXPECT_GT(rms(out, 0), 0.05) << k;
    }
}

TEST(AmpReverbBlock, TailSurvivesAPowerCycle)
{
    RateScope rate(44100.0f);
    auto fx = switchedOn();
    const std::vector<float> noise = testsupport::noise(22050, 17);
    const std::vector<float> silence(4096, 0.0f);
    runStream(*fx, noise, noise, {512});
    fx->powerOn(false);
    runStream(*fx, silence, silence, {512});
    EXPECT_TRUE(fx->isBypassed());
    fx->powerOn(true);
    runStream(*fx, silence, silence, {512});
    // Only the early-reflection line was cleared: the core's tail plays on.
    const auto tail = runStream(*fx, silence, silence, {512});
    EXPECT_GT(rms(tail, 0), 1e-3);
}
} // namespace amp_reverb_block_test
