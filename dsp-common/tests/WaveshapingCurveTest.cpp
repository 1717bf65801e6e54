// The waveshaping curves: the tube tables, re-centring of the biased quartic,
// clipping, the odd rational's symmetry, the piecewise cubic's segments, and
// block forms that match the scalar forms.
#include "AmpStages/PushPullPair.h"
#include "Curves/AudioNonLinearCurve.h"
#include "Curves/TubeCurves.h"
#include "Filters/FiltOnePole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace
{
// Evenly spaced samples including both ends: sweep(-3, 3, 101) steps by 0.06 and ends at -3 + 6 *
// 100 / 100 = 3. n must be at least 2, because the spacing divides by n - 1.
std::vector<float> sweep(float from, float to, int n)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = from + (to - from) * static_cast<float>(i) / static_cast<float>(n - 1);
    return v;
}

// Runs any of the curve's processing forms on a single sample, so scalar and block forms can be
// probed point by point through the same member pointer type.
float shape(AudioNonLinearCurve& c, void (AudioNonLinearCurve::*form)(const float*, float*, int), float x)
{
    float y;
    (c.*form)(&x, &y, 1);
    return y;
}

// The Plexi's first and second stages: 14.5 dB and 14 dB into the 12AX7 quartic.
void setPlexiStage(AudioNonLinearCurve& c, float pre, float bias)
{
    // The post gain is 1, so outputs are the curve's own values. The row's lo and hi become the
    // limits applied to the input after gain and bias.
    const PreampTubeCurve& t = s_preTubeDatabase[0];
    c.setPoly4Bias(pre, 1.0f, bias, t.lo, t.hi, t.c0, t.c1, t.c2, t.c3, t.c4);
}
} // namespace

// Nothing is configured here: a new object has to be silent in both forms whatever the input, and
// exactly so, not merely within a tolerance.
TEST(WaveshapingCurve, FreshQuarticOutputsSilence)
{
    AudioNonLinearCurve c;
    const auto in = sweep(-3.0f, 3.0f, 101);
    std::vector<float> a(in.size()), b(in.size());
    c.poly4BiasProcess(in.data(), a.data(), 101);
    c.vDSP_poly4BiasProcess(in.data(), b.data(), 101);
    for (size_t i = 0; i < in.size(); ++i)
    {
        EXPECT_EQ(a[i], 0.0f);
        EXPECT_EQ(b[i], 0.0f);
    }
}

TEST(WaveshapingCurve, TubeCurveAtZeroBiasMapsSilenceToExactlyZero)
{
    AudioNonLinearCurve c;
    c.poly4SetCurve(0);
    EXPECT_STREQ(c.tubeName(), "12AX7");
    // Re-centring subtracts the curve's value at the bias from the constant term. At zero bias
    // that value is the constant term itself, so the difference is exactly zero.
    EXPECT_EQ(c.coefficient(0), 0.0f); // 0.47988397 - 0.47988397
    // The offset is kept as the amount added to the constant term, hence the minus sign.
    EXPECT_EQ(c.getDcOffset(), -0.47988397f);
    EXPECT_EQ(shape(c, &AudioNonLinearCurve::poly4BiasProcess, 0.0f), 0.0f);
    EXPECT_EQ(shape(c, &AudioNonLinearCurve::vDSP_poly4BiasProcess, 0.0f), 0.0f);
    EXPECT_EQ(c.clipLow(), -0.61768f);
    EXPECT_EQ(c.clipHigh(), 0.83328f);
}

TEST(WaveshapingCurve, QuarticClipsAtTheTubeLimits)
{
    AudioNonLinearCurve c;
    c.poly4SetCurve(0);
    const float atLow = shape(c, &AudioNonLinearCurve::poly4BiasProcess, -0.61768f);
    const float atHigh = shape(c, &AudioNonLinearCurve::poly4BiasProcess, 0.83328f);
    // Inputs past a limit must give exactly the output at that limit, however far out they lie.
    for (float x : {-0.62f, -1.0f, -50.0f})
        EXPECT_EQ(shape(c, &AudioNonLinearCurve::poly4BiasProcess, x), atLow) << x;
    for (float x : {0.84f, 1.0f, 50.0f})
        EXPECT_EQ(shape(c, &AudioNonLinearCurve::poly4BiasProcess, x), atHigh) << x;
    // The limits sit where the quartic's slope is zero: no kink at the clip.
    EXPECT_NEAR(shape(c, &AudioNonLinearCurve::poly4BiasProcess, -0.6176f), atLow, 1e-6f);
    EXPECT_NEAR(shape(c, &AudioNonLinearCurve::poly4BiasProcess, 0.8332f), atHigh, 1e-6f);
}

TEST(WaveshapingCurve, BiasedStagesAreCentredAndSpanTheirRange)
{
    struct Case
    {
        float pre, bias, low, high;
    };
    // Output spans of the two stages of a classic plexi voicing.
    const Case cases[] = {{5.30884457f, 0.123f, -1.245f, 0.716f}, {5.01187229f, 0.01369f, -1.456f, 0.505f}};
    for (const Case& k : cases)
    {
        AudioNonLinearCurve c;
        setPlexiStage(c, k.pre, k.bias);
        // Re-centring in float leaves at most a rounding step at rest.
        EXPECT_NEAR(shape(c, &AudioNonLinearCurve::poly4BiasProcess, 0.0f), 0.0f, 1e-7f);
        // Full scale times either gain lands near +-5, far beyond the limits of -0.61768 and
        // 0.83328, so the sweep covers the whole span. Its fine step of 0.0001 puts samples close
        // to the true extremes.
        const auto in = sweep(-1.0f, 1.0f, 20001);
        std::vector<float> out(in.size());
        c.poly4BiasProcess(in.data(), out.data(), static_cast<int>(in.size()));
        EXPECT_NEAR(*std::min_element(out.begin(), out.end()), k.low, 2e-3f);
        EXPECT_NEAR(*std::max_element(out.begin(), out.end()), k.high, 2e-3f);
    }
}

TEST(WaveshapingCurve, RecentringIsIdempotentAndCanTargetAnotherBias)
{
    AudioNonLinearCurve c;
    setPlexiStage(c, 1.0f, 0.2f);
    const float c0 = c.coefficient(0);
    // The constant term already includes the correction, so a second call should find almost
    // nothing left to remove. Applying the full offset again would shift the curve.
    c.poly4UpdateDC();
    EXPECT_NEAR(c.coefficient(0), c0, 1e-7f);

    // This centres the curve for a bias that is not in force yet: getBias still reports 0.2, and
    // rest reaches zero once the bias is moved to the targeted -0.3.
    c.poly4UpdateDCtoTargetBias(-0.3f);
    EXPECT_EQ(c.getBias(), 0.2f);
    c.setBias(-0.3f);
    EXPECT_NEAR(shape(c, &AudioNonLinearCurve::poly4BiasProcess, 0.0f), 0.0f, 1e-7f);

    // poly4SetCurve keeps the gains and the bias and re-centres at that bias.
    c.setPreGain(2.0f);
    c.poly4SetCurve(3);
    EXPECT_STREQ(c.tubeName(), "12AY7");
    EXPECT_EQ(c.getPreGain(), 2.0f);
    EXPECT_NEAR(shape(c, &AudioNonLinearCurve::poly4BiasProcess, 0.0f), 0.0f, 1e-7f);
}

TEST(WaveshapingCurve, TubeIndexOutsideTheTableLeavesTheCurve)
{
    AudioNonLinearCurve c;
    c.poly4SetCurve(1);
    // Both setters write the name that tubeName reports, so the last valid call decides it; that
    // is why the end of the test expects a power tube.
    c.rationalSetCurve(4);
    const float c1 = c.coefficient(1), lo = c.clipLow();
    // Indices below and above the tables must be ignored as a whole, leaving coefficients, limits
    // and name alone.
    c.poly4SetCurve(5);
    c.poly4SetCurve(-1);
    c.rationalSetCurve(6);
    c.rationalSetCurve(-3);
    EXPECT_EQ(c.coefficient(1), c1);
    EXPECT_EQ(c.clipLow(), lo);
    EXPECT_STREQ(c.tubeName(), "6550");
}

TEST(WaveshapingCurve, OddRationalIsOddAndStartsAtA0OverB0)
{
    AudioNonLinearCurve c;
    // Arguments run pre gain, post gain, three numerator terms, three denominator terms. Silence
    // therefore gives 0.8 * 0.1 / 1 = 0.08. As a0 is not zero, the output jumps from about -0.08
    // to 0.08 across the origin.
    c.setRational(2.0f, 0.8f, 0.1f, 1.0f, 0.2f, 1.0f, 0.5f, 0.9f);
    EXPECT_FLOAT_EQ(shape(c, &AudioNonLinearCurve::rationalProcess, 0.0f), 0.8f * 0.1f / 1.0f);
    for (float x : {0.01f, 0.3f, 1.0f, 7.5f})
        EXPECT_EQ(shape(c, &AudioNonLinearCurve::rationalProcess, -x),
                  -shape(c, &AudioNonLinearCurve::rationalProcess, x));

    // Only the linear and cubic numerator terms and the constant and cubic denominator terms are
    // set, which leaves the short formula below.
    c.setRational3(1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.5f);
    for (float x : {0.2f, 1.3f})
    {
        // Both gains are 1, so u is the input itself: 0.2 gives (0.2 + 0.004) / (1 + 0.004), about
        // 0.2032.
        const float u = x;
        EXPECT_FLOAT_EQ(shape(c, &AudioNonLinearCurve::rational3Process, x),
                        (u + 0.5f * u * u * u) / (1.0f + 0.5f * u * u * u));
        EXPECT_EQ(shape(c, &AudioNonLinearCurve::rational3Process, -x),
                  -shape(c, &AudioNonLinearCurve::rational3Process, x));
    }
}

TEST(WaveshapingCurve, PowerTubeCurvesStayFiniteOverTheirClipRange)
{
    for (int i = 0; i < kPowerTubeCount; ++i)
    {
        AudioNonLinearCurve c;
        // The zero coefficients are placeholders that rationalSetCurve replaces; the unit gains
        // and the zero bias stay in force for the check at silence.
        c.setRationalBias(1.0f, 1.0f, 0.0f, -1.0f, 1.0f, 0, 0, 0, 0, 0);
        c.rationalSetCurve(i);
        // Inputs of up to +-100 would be far outside the range the curves are meant for, so the
        // result depends on the clip holding them before the division.
        const auto in = sweep(-100.0f, 100.0f, 4001);
        std::vector<float> out(in.size());
        c.vDSP_rationalBiasProcess(in.data(), out.data(), static_cast<int>(in.size()));
        for (float y : out)
            ASSERT_TRUE(std::isfinite(y)) << s_powTubeDatabase[i].name;
        // The constant term of the denominator is 1 whatever b0 holds: silence gives a0.
        EXPECT_FLOAT_EQ(shape(c, &AudioNonLinearCurve::rationalBiasProcess, 0.0f), s_powTubeDatabase[i].a0);
    }
}

TEST(WaveshapingCurve, BlockFormsMatchTheScalarForms)
{
    using Form = void (AudioNonLinearCurve::*)(const float*, float*, int);
    // A scalar form and the block form that has to agree with it, with a name for the failure
    // message.
    struct Pair
    {
        const char* name;
        Form scalar, block;
    };
    const Pair pairs[] = {
        {"rational", &AudioNonLinearCurve::rationalProcess, &AudioNonLinearCurve::vDSP_rationalProcess},
        {"rationalBias", &AudioNonLinearCurve::rationalBiasProcess, &AudioNonLinearCurve::vDSP_rationalBiasProcess},
        {"poly3Bias", &AudioNonLinearCurve::poly3BiasProcess, &AudioNonLinearCurve::vDSP_poly3BiasProcess},
        {"poly4Bias", &AudioNonLinearCurve::poly4BiasProcess, &AudioNonLinearCurve::vDSP_poly4BiasProcess},
    };
    // One object serves all four pairs, and each pair reads whatever state the setters below leave
    // behind. What matters is that both forms see the same state, not which tube it describes.
    AudioNonLinearCurve c;
    setPlexiStage(c, 3.0f, 0.1f); // quartic and cubic read c0..c4
    c.setRational(1.5f, 0.9f, 0.1f, 1.0f, 0.3f, 1.0f, 0.4f, 0.7f);
    c.rationalSetCurve(2);
    const auto in = sweep(-2.0f, 2.0f, 513);
    for (const Pair& p : pairs)
    {
        std::vector<float> scalar(in.size()), block(in.size());
        (c.*p.scalar)(in.data(), scalar.data(), static_cast<int>(in.size()));
        (c.*p.block)(in.data(), block.data(), static_cast<int>(in.size()));
        // The tolerance is absolute near zero and relative for large outputs: an expected value of
        // 3 allows a difference of 4e-5.
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR(block[i], scalar[i], 1e-5f * (1.0f + std::fabs(scalar[i]))) << p.name << " at " << in[i];
        auto inPlace = in; // in and out may be the same buffer
        (c.*p.block)(inPlace.data(), inPlace.data(), static_cast<int>(in.size()));
        // Overwriting the input must not change the result at all, so this comparison is exact.
        EXPECT_EQ(inPlace, block) << p.name;
    }
}

TEST(WaveshapingCurve, BiasedBlockFormsGiveTheStepByStepResultsToTheBit)
{
    // The biased block forms as separate passes over the block, one step each.
    const auto biased = [](const AudioNonLinearCurve& c, const std::vector<float>& in) {
        // The bias is added after the gain and is not scaled by it: an input of 0.1 with gain 4
        // and bias 0.05 becomes 0.45. Clipping comes last, so the limits apply to the biased
        // value.
        std::vector<float> u(in.size());
        for (size_t i = 0; i < in.size(); ++i)
        {
            const float v = in[i] * c.getPreGain();
            u[i] = v + c.getBias();
        }
        for (float& v : u)
        {
            v = v < c.clipLow() ? c.clipLow() : v;
            v = v > c.clipHigh() ? c.clipHigh() : v;
        }
        return u;
    };
    // The biased quartic's steps; the biased cubic's are the same without the last term.
    const auto polynomial = [&](const AudioNonLinearCurve& c, const std::vector<float>& in, int degree) {
        // Terms are added in rising powers, starting from c1 * u + c0. A nested evaluation would
        // be equal on paper but round differently, and the comparison with the block form is
        // exact.
        const auto u = biased(c, in);
        std::vector<float> acc(u.size()), u2(u.size()), u3(u.size()), u4(u.size());
        for (size_t i = 0; i < u.size(); ++i)
            acc[i] = u[i] * c.coefficient(1) + c.coefficient(0);
        for (size_t i = 0; i < u.size(); ++i)
            u2[i] = u[i] * u[i];
        // The fourth power is the square of the square, not the cube times u, because the two can
        // differ in the last bit.
        for (size_t i = 0; i < u.size(); ++i)
            u4[i] = u2[i] * u2[i];
        for (size_t i = 0; i < u.size(); ++i)
            acc[i] = u2[i] * c.coefficient(2) + acc[i];
        for (size_t i = 0; i < u.size(); ++i)
            u3[i] = u2[i] * u[i];
        for (size_t i = 0; i < u.size(); ++i)
            acc[i] = u3[i] * c.coefficient(3) + acc[i];
        // A cubic has no fourth term, so this pass is skipped for degree 3, and u4 goes unused.
        if (degree == 4)
            for (size_t i = 0; i < u.size(); ++i)
                acc[i] = u4[i] * c.coefficient(4) + acc[i];
        for (float& v : acc)
            v = v * c.getPostGain();
        return acc;
    };
    const auto rational = [&](const AudioNonLinearCurve& c, const std::vector<float>& in) {
        const auto u = biased(c, in);
        std::vector<float> num(u.size()), den(u.size()), out(u.size());
        for (size_t i = 0; i < u.size(); ++i)
            num[i] = u[i] * c.coefficient(1) + c.coefficient(0);
        // The constant is a literal 1 and not denominator(0), which the biased rational does not
        // read; the odd rational further down does use it.
        for (size_t i = 0; i < u.size(); ++i)
            den[i] = u[i] * c.denominator(1) + 1.0f;
        for (size_t i = 0; i < u.size(); ++i)
            den[i] = (u[i] * u[i]) * c.denominator(2) + den[i];
        // The quotient is formed before the post gain is applied; scaling the numerator first
        // could round differently.
        for (size_t i = 0; i < u.size(); ++i)
            out[i] = num[i] / den[i] * c.getPostGain();
        return out;
    };
    // Odd lengths leave a tail after every vector width; the sweep runs into both clips.
    const auto in = sweep(-3.0f, 3.0f, 1031);
    // 1031 is 8 * 128 + 7, so seven samples remain after steps of 8 and of 16, and three after
    // steps of 4.
    const int n = static_cast<int>(in.size());
    for (int tube = 0; tube < kPreampTubeCount; ++tube)
    {
        AudioNonLinearCurve c;
        // Row 0 is only a starting point. poly4SetCurve then switches the tube while keeping the
        // gains and the bias, so each tube is tested at its own bias, for example 0.1 for tube 2.
        c.setPoly4Bias(4.0f, 0.7f, 0.05f * static_cast<float>(tube), s_preTubeDatabase[0]);
        c.poly4SetCurve(tube);
        std::vector<float> out(in.size());
        c.vDSP_poly4BiasProcess(in.data(), out.data(), n);
        EXPECT_EQ(out, polynomial(c, in, 4)) << "preamp tube " << tube;
    }
    for (int tube = 0; tube < kPowerTubeCount; ++tube)
    {
        AudioNonLinearCurve c;
        c.setRationalBias(2.5f, 0.8f, -0.1f, -1.0f, 1.5f, 0, 0, 0, 0, 0);
        c.rationalSetCurve(tube);
        std::vector<float> out(in.size());
        c.vDSP_rationalBiasProcess(in.data(), out.data(), n);
        EXPECT_EQ(out, rational(c, in)) << s_powTubeDatabase[tube].name;
    }
    AudioNonLinearCurve cubicCurve;
    // The reference reads the coefficients back through the accessors, so any adjustment made
    // while setting them enters both sides of the comparison.
    cubicCurve.setPoly3Bias(3.0f, 0.9f, 0.15f, -1.2f, 1.1f, 0.1f, 1.3f, -0.4f, -0.27f);
    std::vector<float> out(in.size());
    cubicCurve.vDSP_poly3BiasProcess(in.data(), out.data(), n);
    EXPECT_EQ(out, polynomial(cubicCurve, in, 3)) << "biased cubic";
}

// The odd rational's block form against its separate steps (sign, magnitude,
// gain, the optional limit, numerator, denominator, quotient, sign, gain).
TEST(WaveshapingCurve, OddRationalBlockFormGivesTheStepByStepResultsToTheBit)
{
    const auto steps = [](const AudioNonLinearCurve& c, const std::vector<float>& in) {
        const size_t n = in.size();
        std::vector<float> sign(n), u(n), num(n), u2(n), den(n), out(n);
        // The comparison is false for -0.0f and for NaN, so both count as positive here.
        for (size_t i = 0; i < n; ++i)
            sign[i] = in[i] < 0.0f ? -1.0f : 1.0f;
        for (size_t i = 0; i < n; ++i)
            u[i] = in[i] < 0.0f ? -in[i] : in[i];
        for (size_t i = 0; i < n; ++i)
            u[i] = u[i] * c.getPreGain();
        // A limit of zero means none, and the pass is skipped entirely.
        const float limit = c.rationalInputLimit();
        // The negated comparison is also true for a NaN, so a NaN is replaced by the limit.
        // Writing it as v > limit would let the NaN through.
        if (limit > 0.0f)
            for (float& v : u)
                v = !(v < limit) ? limit : v;
        for (size_t i = 0; i < n; ++i)
            num[i] = u[i] * c.coefficient(1) + c.coefficient(0);
        for (size_t i = 0; i < n; ++i)
            u2[i] = u[i] * u[i];
        for (size_t i = 0; i < n; ++i)
            num[i] = u2[i] * c.coefficient(2) + num[i];
        for (size_t i = 0; i < n; ++i)
            den[i] = u[i] * c.denominator(1) + c.denominator(0);
        for (size_t i = 0; i < n; ++i)
            den[i] = u2[i] * c.denominator(2) + den[i];
        for (size_t i = 0; i < n; ++i)
            out[i] = num[i] / den[i];
        // The sign goes back on after the division and before the post gain; up to here the steps
        // work on the magnitude alone.
        for (size_t i = 0; i < n; ++i)
            out[i] = out[i] * sign[i];
        for (size_t i = 0; i < n; ++i)
            out[i] = out[i] * c.getPostGain();
        return out;
    };
    std::vector<float> in = sweep(-4.0f, 4.0f, 1031); // odd length: a tail after every vector width
    // With the limit at 2.5 this sample gives the curve's value at 2.5 with a positive sign, and
    // without a limit it stays a NaN.
    in[100] = std::nanf("");                          // held at the limit when there is one
    for (float limit : {0.0f, 2.5f})
    {
        AudioNonLinearCurve c;
        c.setRational(1.7f, 0.6f, 0.05f, 1.0f, 0.3f, 1.0f, 0.2f, 0.9f);
        c.setRationalInputLimit(limit);
        std::vector<float> out(in.size());
        c.vDSP_rationalProcess(in.data(), out.data(), static_cast<int>(in.size()));
        const std::vector<float> expected = steps(c, in);
        for (size_t i = 0; i < in.size(); ++i)
        {
            // Two NaNs never compare equal, so a vector comparison would fail on the NaN sample
            // even when both sides agree.
            const bool same = out[i] == expected[i] || (std::isnan(out[i]) && std::isnan(expected[i]));
            ASSERT_TRUE(same) << "limit " << limit << " at " << in[i] << ": " << out[i] << " " << expected[i];
        }
    }
}

// The pair's one pass against its separate steps: mirror (x * -1) or
// silence into b, both block forms, a - b. The same samples to the bit, for
// every power tube, two tubes set apart, and lengths around each vector width.
TEST(WaveshapingCurve, PushPullPairGivesItsSeparateStepsToTheBit)
{
    // The samples are taken by value, so the caller's block is left intact for the one-pass run.
    const auto separateSteps = [](PushPullPair& p, std::vector<float> w, bool pushPull) {
        const int m = static_cast<int>(w.size());
        // Without push-pull, b is still run, on silence, and its resting output is still
        // subtracted from a's. Skipping b would change the result whenever its curve does not rest
        // at zero.
        std::vector<float> inverted(w.size(), 0.0f);
        if (pushPull)
            for (size_t i = 0; i < w.size(); ++i)
                inverted[i] = w[i] * -1.0f;
        p.b.vDSP_rationalBiasProcess(inverted.data(), inverted.data(), m);
        p.a.vDSP_rationalBiasProcess(w.data(), w.data(), m);
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = w[i] - inverted[i];
        return w;
    };
    const auto full = sweep(-3.0f, 3.0f, 1031); // runs into both clips
    for (int tube = 0; tube < kPowerTubeCount; ++tube)
        for (bool pushPull : {true, false})
            for (int m : {1, 7, 8, 9, 31, 64, 1024, 1031})
            {
                PushPullPair p;
                // The two sides differ in gain, bias and tube, so exchanging them would not go
                // unnoticed. The modulo pairs the last tube with the first.
                p.a.setRationalBias(2.5f, 0.8f, -0.1f, -1.0f, 1.5f, 0, 0, 0, 0, 0);
                p.b.setRationalBias(1.5f, 0.6f, 0.2f, -0.8f, 1.2f, 0, 0, 0, 0, 0);
                p.a.rationalSetCurve(tube);
                p.b.rationalSetCurve((tube + 1) % kPowerTubeCount);
                std::vector<float> w(full.begin(), full.begin() + m);
                // The same pair serves both runs, so the comparison relies on the block forms
                // leaving nothing behind in the curves.
                const std::vector<float> expected = separateSteps(p, w, pushPull);
                p.process(w.data(), m, pushPull);
                ASSERT_EQ(w, expected) << s_powTubeDatabase[tube].name << " push-pull " << pushPull << " m " << m;
            }
}

TEST(WaveshapingCurve, PiecewiseCubicPicksTheSegmentAndClipsAtOne)
{
    // Segment k outputs the constant k, so the output names the segment.
    float segments[8][4];
    for (int k = 0; k < 8; ++k)
    {
        // The constant term is the last of a segment's four coefficients; the zeros remove any
        // dependence on the input.
        segments[k][0] = segments[k][1] = segments[k][2] = 0.0f;
        segments[k][3] = static_cast<float>(k);
    }
    const float breakpoints[7] = {-0.75f, -0.5f, -0.25f, 0.0f, 0.25f, 0.5f, 0.75f};
    AudioNonLinearCurve c;
    std::vector<float> silence(4), in = {0.5f, -0.5f, 1.0f, 3.0f};
    c.cubic8Process(in.data(), silence.data(), 4); // no tables yet
    for (float v : silence)
        EXPECT_EQ(v, 0.0f);

    c.cubic8Set(segments, breakpoints);
    struct Case
    {
        float x;
        float segment;
    };
    // A breakpoint belongs to the segment below it: -0.75 gives 0, 0 gives 3 and 0.75 gives 6.
    // Inputs beyond +-1 fall into the first or the last segment.
    const Case cases[] = {{-2.0f, 0}, {-0.8f, 0}, {-0.75f, 0}, {-0.7f, 1}, {-0.5f, 1},
                          {-0.3f, 2}, {-0.1f, 3}, {0.0f, 3},   {0.1f, 4},  {0.3f, 5},
                          {0.6f, 6},  {0.75f, 6}, {0.8f, 7},   {1.0f, 7},  {9.0f, 7}};
    for (const Case& k : cases)
        EXPECT_EQ(shape(c, &AudioNonLinearCurve::cubic8Process, k.x), k.segment) << k.x;

    // A real cubic: every input at or beyond +-1 gives the value at +-1.
    float curve[8][4];
    for (int k = 0; k < 8; ++k)
    {
        // This coefficient is 0 in segment 0 and 0.07 in segment 7, so the two ends carry
        // different curves and each has to be compared with its own value.
        curve[k][0] = -0.2f;
        curve[k][1] = 0.01f * k;
        curve[k][2] = 1.0f;
        curve[k][3] = 0.0f;
    }
    c.cubic8Set(curve, breakpoints);
    const float top = shape(c, &AudioNonLinearCurve::cubic8Process, 1.0f);
    const float bottom = shape(c, &AudioNonLinearCurve::cubic8Process, -1.0f);
    for (float x : {1.0f, 1.5f, 100.0f})
    {
        EXPECT_EQ(shape(c, &AudioNonLinearCurve::cubic8Process, x), top);
        EXPECT_EQ(shape(c, &AudioNonLinearCurve::cubic8Process, -x), bottom);
    }
}

// A curve whose denominator reaches zero (at u = 3.1563 here): the opt-in
// input limit holds u there, in both forms, and leaves the curve below alone.
TEST(WaveshapingCurve, RationalInputLimitKeepsThePoleOut)
{
    // Both objects hold the same curve and only one gets the limit, so the other supplies the
    // expected values up to that limit.
    AudioNonLinearCurve open, guarded;
    for (AudioNonLinearCurve* c : {&open, &guarded})
        c->setRational(1.0f, 1.0f, 0.0f, 0.5f, -0.14147711f, 0.0011872788f, 0.2602066f, -0.0825595f);
    guarded.setRationalInputLimit(3.0f);
    // At u = 3 the numerator is 1.5 - 1.2733 = 0.2267 and the denominator 0.0012 + 0.7806 - 0.7430
    // = 0.0388, which gives about 5.85.
    const float atLimit = shape(open, &AudioNonLinearCurve::rationalProcess, 3.0f);
    // The inputs lie below the limit, on it, at the zero of the denominator, past it where the
    // open curve changes sign, and far out, with both signs represented.
    const std::vector<float> in = {0.0f, 0.5f, -2.0f, 2.999f, 3.0f, 3.1563f, -3.2f, 1e9f, -1e30f};
    std::vector<float> scalar(in.size()), block(in.size()), reference(in.size());
    guarded.rationalProcess(in.data(), scalar.data(), static_cast<int>(in.size()));
    guarded.vDSP_rationalProcess(in.data(), block.data(), static_cast<int>(in.size()));
    open.rationalProcess(in.data(), reference.data(), static_cast<int>(in.size()));
    for (size_t i = 0; i < in.size(); ++i)
    {
        EXPECT_EQ(scalar[i], block[i]) << in[i];
        // The limit itself counts as unchanged. Beyond it the magnitude is held and only the
        // input's sign survives, so -3.2 gives minus the value at 3.
        if (std::fabs(in[i]) <= 3.0f)
            EXPECT_EQ(scalar[i], reference[i]) << in[i]; // nothing changes below the limit
        else
            EXPECT_EQ(scalar[i], std::copysign(atLimit, in[i])) << in[i];
    }
    EXPECT_NEAR(atLimit, 5.85f, 0.01f); // the largest value the guarded curve gives
}

// Both channels' driver curves and DC blockers in one pass, against each
// side's separate block calls. Blocks of changing lengths (tails after every
// vector width), blocker states carried across blocks, blocker poles of the
// oversampled rates, and curve moves between blocks: the same samples to the bit.
TEST(WaveshapingCurve, QuarticPairThenBlockersGivesTheSeparatePassesToTheBit)
{
    const int total = 6000;
    std::vector<float> sourceL(total), sourceR(total);
    unsigned seed = 12345u;
    for (int i = 0; i < total; ++i)
    {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on every run. The
        // top 24 bits fit a float exactly, and dividing by 2^24 puts the noise between -0.5 and
        // just under 0.5.
        seed = seed * 1664525u + 1013904223u;
        const float noise = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        // An offset for the blockers to remove, and peaks past both clips.
        sourceL[static_cast<size_t>(i)] = 0.3f + 2.0f * std::sin(0.013f * static_cast<float>(i)) + noise;
        // The noise enters with the opposite sign, and the offset and the frequency differ too, so
        // a mix-up of the two channels would change the output.
        sourceR[static_cast<size_t>(i)] = -0.2f + 1.5f * std::sin(0.029f * static_cast<float>(i)) - noise;
    }
    // One channel: a driver curve and the DC blocker after it. Copying a Side copies the blocker's
    // running state as well, which the reference runs depend on.
    struct Side
    {
        AudioNonLinearCurve driver;
        FiltOnePole blocker;
        void runSeparately(float* w, int n)
        {
            // The curve has to run first, since the blocker works on its output; both write over
            // the same buffer.
            driver.vDSP_poly4BiasProcess(w, w, n);
            blocker.DCBlockProcess(w, w, n);
        }
    };
    // The modulo wraps the row, because the rows asked for below go up to 7.
    const auto makeSide = [](int row, float pole) {
        Side s;
        s.driver.setPoly4Bias(3.0f, 0.7f, -0.1f, s_preTubeDatabase[0]);
        s.driver.poly4SetCurve(row % kPreampTubeCount);
        s.blocker.DCBlockSet(pole);
        return s;
    };
    // One round of these lengths is 2872 samples, so 6000 samples take two full rounds and part of
    // a third, whose last block is cut from 127 to 119. The zero checks that an empty block leaves
    // the blockers' state alone.
    const int lengths[] = {1, 7, 8, 9, 15, 16, 17, 64, 127, 3, 1024, 31, 2, 1031, 512, 0, 5};
    int row = 0;
    for (float rate : {44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f})
    {
        // Twice the rate: the blockers sit between oversampled curves.
        const float pole = std::exp(-2.0f * 3.14159265f * 10.0f / (2.0f * rate));
        // At 44.1 kHz the pole is exp(-62.83 / 88200), about 0.99929. The right side uses another
        // tube and a slightly smaller pole, so using one side's settings for both would show.
        Side left = makeSide(row, pole), right = makeSide(row + 2, pole * 0.999f);
        // The references are copied before any audio runs, so both start from the same curves and
        // blocker state.
        Side refLeft = left, refRight = right;
        ++row;
        int at = 0;
        // The loop ends on samples consumed and not on blocks, so the empty block moves on to the
        // next length without advancing the position.
        for (size_t block = 0; at < total; ++block)
        {
            const int n = std::min(lengths[block % std::size(lengths)], total - at);
            std::vector<float> wL(sourceL.begin() + at, sourceL.begin() + at + n);
            std::vector<float> wR(sourceR.begin() + at, sourceR.begin() + at + n);
            std::vector<float> expectedL = wL, expectedR = wR;
            refLeft.runSeparately(expectedL.data(), n);
            refRight.runSeparately(expectedR.data(), n);
            // Both buffers are processed in place by one static call, which takes the curves and
            // blockers of the two sides as arguments.
            AudioNonLinearCurve::vDSP_poly4BiasThenDcBlockPair(left.driver, right.driver, left.blocker,
                                                               right.blocker, wL.data(), wR.data(), n);
            ASSERT_EQ(wL, expectedL) << "rate " << rate << " block " << block;
            ASSERT_EQ(wR, expectedR) << "rate " << rate << " block " << block;
            at += n;
            // Drive and bias move while playing, on both copies alike.
            for (Side* s : {&left, &refLeft, &right, &refRight})
            {
                s->driver.setPreGain(3.0f + 0.01f * static_cast<float>(block % 7));
                s->driver.setBias(-0.1f + 0.002f * static_cast<float>(block % 5));
                // Moving the bias moves the curve's resting value, so the constant term is
                // re-centred after both setters; otherwise the following block would carry the old
                // correction.
                s->driver.poly4UpdateDC();
            }
        }
        // A blocker's state left wrong by the last block would not show in any output, so the
        // final states are compared directly.
        EXPECT_EQ(left.blocker.state(), refLeft.blocker.state());
        EXPECT_EQ(right.blocker.state(), refRight.blocker.state());
    }
}
