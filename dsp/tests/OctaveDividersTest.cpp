// The analog-style octave dividers: the comparator and flip-flops, silence,
// the dry and low-band path, the knob tapers, and the bass twin's range
// filter and texts.
#include "DriveTestSupport.h"
#include "Filters/FiltBiquad.h"
#include "Fx/Misc/FxBassOctave.h"
#include "Fx/Misc/FxOctave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace octave_dividers_test
{
using drivetest::Probe;
using drivetest::RateScope;
using O = FxOctave;
using B = FxBassOctave;

constexpr double kRate = 44100.0;
// The tapers glide 0.2 % per sample: after 20000 samples they sit within 1e-17 of their targets.
constexpr int kSettle = 20000;

std::string narrow(const std::wstring& w)
{
    return std::string(w.begin(), w.end());
}

// How often the octave square and the second-octave square change sign over
// `in`, run one sample at a time.
std::pair<int, int> squareChanges(Probe<O>& fx, const std::vector<float>& in, size_t from)
{
    int first = 0, second = 0;
    float lastFirst = fx.octaveSquare();
    float lastSecond = lastFirst * fx.secondOctaveSign();
    float out = 0.0f;
    for (size_t i = 0; i < in.size(); ++i)
    {
        float x = in[i];
        fx.processChannel(&x, &out, 1);
        const float s = fx.octaveSquare();
        const float t = s * fx.secondOctaveSign();
        if (i >= from)
        {
            first += s != lastFirst ? 1 : 0;
            second += t != lastSecond ? 1 : 0;
        }
        lastFirst = s;
        lastSecond = t;
    }
    return {first, second};
}

TEST(OctaveDividers, DefaultsAndIgnoredIndices)
{
    O octave;
    drivetest::expectDefaultsAndIgnoredIndices(octave, {0.6f, 0.6f, 0.6f}, "Octave");
    B bass;
    drivetest::expectDefaultsAndIgnoredIndices(bass, {0.5f, 0.5f, 1.0f}, "BassOctaveEBS");
    EXPECT_EQ(bass.rangeDesign(), 1); // the peak
    EXPECT_EQ(narrow(bass.getParameterText(B::DryLevel)), "5.0");
}

TEST(OctaveDividers, SquaresDivideTheInputByTwoAndFour)
{
    RateScope rate(static_cast<float>(kRate));
    Probe<O> fx;
    const double hz = 110.0;
    const auto in = drivetest::sine(static_cast<int>(kRate * 1.5), hz, 0.5f, kRate);
    // One second after half a second of settling: 110 cycles.
    const auto [first, second] = squareChanges(fx, in, static_cast<size_t>(kRate / 2));
    // One change per input cycle and one per two; a change may fall either side of the window's edges.
    EXPECT_NEAR(first, 110, 1);
    EXPECT_NEAR(second, 55, 1);
}

TEST(OctaveDividers, ComparatorHoldsWithoutTheLowerCrossing)
{
    RateScope rate(static_cast<float>(kRate));
    Probe<O> fx;
    // A half-wave rectified sine never falls below the lower threshold.
    auto in = drivetest::sine(static_cast<int>(kRate), 110.0, 0.5f, kRate);
    for (float& s : in)
        s = s > 0.0f ? s : 0.0f;
    const auto [first, second] = squareChanges(fx, in, 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(fx.octaveSquare(), 1.0f);
}

TEST(OctaveDividers, SilenceStaysSilentInBoth)
{
    RateScope rate(static_cast<float>(kRate));
    const std::vector<float> silence(8192, 0.0f);
    Probe<O> octave;
    Probe<B> bass;
    for (const auto& out : {octave.run(silence), bass.run(silence)})
        for (float s : out)
            ASSERT_EQ(s, 0.0f);
}

TEST(OctaveDividers, DryAloneIsTheTaperedInputPlusTheLowBand)
{
    RateScope rate(static_cast<float>(kRate));
    Probe<O> fx;
    fx.setParameter(O::OneOctaveDown, 0.0f);
    fx.setParameter(O::TwoOctavesDown, 0.0f);
    fx.setParameter(O::DryLevel, 1.0f);
    std::vector<float> in = drivetest::sine(kSettle + 4096, 220.0, 0.3f, kRate);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] += 0.2f * static_cast<float>(std::sin(2.0 * M_PI * 60.0 * static_cast<double>(i) / kRate));
    const auto out = fx.run(in);

    FiltBiquad lowA, lowB;
    lowA.setLP(0.0f, 110.0f, 0.7f);
    lowB.setLP(0.0f, 110.0f, 0.7f);
    std::vector<float> low(in.size());
    forEachPiece(static_cast<int>(in.size()), [&](int at, int n) {
        lowA.vDSP_process(in.data() + at, low.data() + at, n);
        lowB.vDSP_process(low.data() + at, low.data() + at, n);
    });
    // The float glide comes to rest within a few ulps of a(1) = 0.99881.
    EXPECT_NEAR(fx.dryGain().currentGain(), 0.99881f, 2e-5f);
    double worst = 0.0;
    for (size_t i = kSettle; i < in.size(); ++i)
    {
        const double expected = 0.707 * 0.99881 * in[i] + low[i];
        worst = std::max(worst, std::fabs(out[i] - expected));
    }
    // The resting glide lies 2e-5 from 0.99881: 1e-5 of a 0.5 peak, plus float rounding.
    EXPECT_LT(worst, 2e-5);
}

TEST(OctaveDividers, LevelsAtZeroFadeToSilenceAtTheTapersRate)
{
    RateScope rate(static_cast<float>(kRate));
    Probe<O> fx;
    // 880 Hz lies three octaves above the low band's corner: the band keeps almost nothing of it.
    const auto in = drivetest::sine(2 * kSettle, 880.0, 0.3f, kRate);
    fx.run(std::vector<float>(in.begin(), in.begin() + kSettle));
    for (int k : {O::TwoOctavesDown, O::DryLevel, O::OneOctaveDown})
        fx.setParameter(k, 0.0f);
    fx.run(std::vector<float>(in.begin(), in.begin() + 500));
    // After 500 samples each gain has lost 1 - 0.998^500 = 63 % of its way to 0.
    const float start = 0.37623838f * 0.6f + 0.31467932f * 0.36f + 0.16335705f * 0.216f + 0.1445363f * 0.1296f;
    EXPECT_NEAR(fx.dryGain().currentGain(), start * std::pow(0.998f, 500.0f), 1e-4f);
    const auto out = fx.run(std::vector<float>(in.begin() + kSettle, in.end()));
    // What is left is the low band, which no knob governs: far below the input.
    EXPECT_LT(drivetest::rms(std::vector<float>(out.end() - 4096, out.end()), 0), 0.001);
}

TEST(OctaveDividers, BassRangeTextsAndDesigns)
{
    // {value, text, design after it: 0 low shelf, 1 peak}, applied in order.
    struct Case
    {
        float value;
        const char* text;
        int design;
    };
    const Case cases[] = {
        {0.0f, "LOW", 0},  {0.3f, "MID", 0},   {0.5f, "MID", 0},  {1.0f, "HIGH", 1}, {0.5f, "MID", 1},
        {0.51f, "MID", 1}, {0.52f, "HIGH", 1}, {0.49f, "MID", 0}, {-2.0f, "LOW", 0}, {7.0f, "HIGH", 1},
    };
    B fx;
    for (const Case& c : cases)
    {
        fx.setParameter(B::Range, c.value);
        EXPECT_EQ(narrow(fx.getParameterText(B::Range)), c.text) << c.value;
        EXPECT_EQ(narrow(fx.getParameterText(B::Range, c.value)), c.text) << c.value;
        EXPECT_EQ(fx.rangeDesign(), c.design) << c.value;
        EXPECT_EQ(fx.getParameter(B::Range), c.value);
    }
}

TEST(OctaveDividers, BassRangeLiftsItsBandOfTheVoice)
{
    RateScope rate(static_cast<float>(kRate));
    // Dry off, octave off: what sounds is the low band through the range filter.
    auto lowBandLevel = [](float range, double hz) {
        Probe<B> fx;
        fx.setParameter(B::DryLevel, 0.0f);
        fx.setParameter(B::OctaveLevel, 0.0f);
        fx.setParameter(B::Range, range);
        const auto out = fx.run(drivetest::sine(kSettle, hz, 0.3f, kRate));
        return drivetest::rms(out, kSettle / 2);
    };
    // The 12 dB shelf at 150 Hz (slope 1) lifts 50 Hz by about 9 dB; the
    // 3500 Hz peak leaves it alone. Either side of 9 dB by 2 dB, well away
    // from 0 (no shelf) and past 12 (a wrong corner or gain).
    const double shelf = lowBandLevel(0.0f, 50.0);
    const double peak = lowBandLevel(1.0f, 50.0);
    EXPECT_NEAR(20.0 * std::log10(shelf / peak), 9.0, 2.0);
}

} // namespace octave_dividers_test
