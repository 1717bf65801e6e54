// The third-generation drive remodels: the Klon's gain voicing and treble
// shelf, the basic fuzz's knob law and envelope, the DsOne's drive, tone map
// and tube curve, the BK Tube Driver's drive law and curve, the ShredMaster's
// gain law and two-segment contour; the 16 kHz sections that sit at or past
// half of 22050 and 32000 Hz stay stable there.
#include "Core/Decibels.h"
#include "DriveTestSupport.h"
#include "Filters/FiltOnePole.h"
#include "ORBA2/Distortion/FxDsOneOrba2.h"
#include "ORBA2/Distortion/fxBKTubeDriverOrba2.h"
#include "ORBA2/Distortion/fxFuzzBasicOrba2.h"
#include "ORBA2/Distortion/fxKlonCentaurOrba2.h"
#include "ORBA2/Distortion/fxShredMasterOrba2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace drive_remodels_test
{
using drivetest::Probe;
using drivetest::RateScope;

// Runs `blocks` blocks of `n` samples of `value` through the chain.
template <typename Effect>
std::vector<float> runBlocks(Probe<Effect>& fx, int blocks, int n, float value = 0.0f)
{
    std::vector<float> out;
    // Each pass overwrites out, so the caller gets only the last block's output, and an empty
    // vector when blocks is 0.
    for (int b = 0; b < blocks; ++b)
        out = fx.run(std::vector<float>(static_cast<size_t>(n), value));
    return out;
}

// Takes the reference coefficient from a separate filter set to the same corner. The exact
// comparisons below need both filters to run at one sample rate, so call this inside the effect's
// RateScope.
float lowPassB0(float hz)
{
    FiltOnePole f;
    f.setLPF(hz);
    return f.getB0();
}

TEST(KlonRemodel, GainVoicingAtTheStatedSettings)
{
    struct Case
    {
        float g;
        float gainDb, postDb, trimDb, shelf3000, shelf240, shelf350, peak16k;
    };
    // In the last row t = 2.5 x 0.1 = 0.25, which gives -25 x 0.25 = -6.25 and -20 x 0.25 = -5.
    // From 0.5 upward both shelves are expected to stay at their full -25 and -20.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {0.5f, 36.0f, -14.0f, 0.0f, -25.0f, -20.0f, -1.25f, -2.0f},
        {1.0f, 52.0f, -14.0f, -3.0f, -25.0f, -20.0f, -7.5f, -12.0f},
        // Up to 14 dB pre and post gain cancel; the shelves move with t = 2.5 g.
        {0.1f, 12.9472f, -12.9472f, 0.0f, -6.25f, -5.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        const KlonVoicing v = klonVoicing(c.g);
        // dB values through float powers: within a few thousandths of a dB.
        EXPECT_NEAR(v.gainDb, c.gainDb, 1e-3f) << c.g;
        // preGain, postGain and trim are linear factors, so they are turned back into dB. Holding
        // preGain to the same number as gainDb keeps the two fields in step.
        EXPECT_NEAR(gainToDb(v.preGain), c.gainDb, 1e-3f) << c.g;
        EXPECT_NEAR(gainToDb(v.postGain), c.postDb, 1e-3f) << c.g;
        EXPECT_NEAR(gainToDb(v.trim), c.trimDb, 1e-3f) << c.g;
        EXPECT_NEAR(v.shelf3000Db, c.shelf3000, 1e-4f) << c.g;
        EXPECT_NEAR(v.shelf240Db, c.shelf240, 1e-4f) << c.g;
        EXPECT_NEAR(v.shelf350Db, c.shelf350, 1e-5f) << c.g;
        EXPECT_NEAR(v.peak16kDb, c.peak16k, 1e-5f) << c.g;
    }
    // The dB tolerance above would let a factor of 1.0001 (0.0009 dB) through; with the knob at
    // zero both factors must be exactly 1.
    EXPECT_EQ(klonVoicing(0.0f).preGain, 1.0f);
    EXPECT_EQ(klonVoicing(0.0f).trim, 1.0f);
}

TEST(KlonRemodel, TrebleShelfAtItsEndsAndCentre)
{
    // The middle setting lies halfway between the ends in all three fields: (-7.4 + 17.05) / 2 =
    // 4.825 dB, 900 Hz and a slope4 of 2.
    const KlonTrebleShelf low = klonTrebleShelf(0.0f), mid = klonTrebleShelf(0.5f), high = klonTrebleShelf(1.0f);
    EXPECT_FLOAT_EQ(low.db, -7.4f);
    EXPECT_EQ(low.hz, 800.0f);
    EXPECT_EQ(low.slope4, 2.25f);
    EXPECT_NEAR(mid.db, 4.825f, 1e-5f);
    EXPECT_EQ(mid.hz, 900.0f);
    EXPECT_EQ(mid.slope4, 2.0f);
    EXPECT_NEAR(high.db, 17.05f, 1e-5f);
    EXPECT_EQ(high.hz, 1000.0f);
    EXPECT_EQ(high.slope4, 1.75f);
}

TEST(KlonRemodel, GainFadesInPerBlockAndSettlesAtTheKnob)
{
    // The scope comes before the probe so that the effect is already constructed at this rate.
    RateScope scope(44100.0f);
    Probe<fxKlonCentaurOrba2> k;
    EXPECT_EQ(k.smoothedGain(), 0.0f);
    // Unlike the gain, which fades in from 0, the treble smoother starts at 0.5.
    EXPECT_EQ(k.smoothedTreble(), 0.5f);
    runBlocks(k, 1, 64);
    // The knob is left at its default of 0.5, so one block gives 0.01 x 0.5 = 0.005.
    EXPECT_FLOAT_EQ(k.smoothedGain(), 0.005f); // 1 % of the way per block
    // Settling is counted in blocks, whatever their length.
    runBlocks(k, 2000, 64);
    // After 2001 blocks the remaining distance is 0.5 x 0.99^2001, about 1e-9, so the tolerance is
    // there for float rounding and not for an unfinished fade.
    EXPECT_NEAR(k.smoothedGain(), 0.5f, 1e-5f);
    // The voicing must follow the smoothed gain: these are the figures of the 0.5 row in the
    // voicing table above.
    EXPECT_NEAR(k.voicing().gainDb, 36.0f, 1e-3f);
    EXPECT_NEAR(gainToDb(k.voicing().postGain), -14.0f, 1e-3f);
    EXPECT_NEAR(k.voicing().shelf350Db, -1.25f, 1e-3f);
    EXPECT_NEAR(k.voicing().peak16kDb, -2.0f, 1e-3f);
}

// The 16 kHz sections lie at or past half the rate at 22050 and 32000 Hz; the
// designs hold them under 0.49 x rate, so loud noise stays bounded and the
// chain rings down to silence.
template <typename Effect>
void expectStableAtLowRates(int fullKnob)
{
    for (float rate : {22050.0f, 32000.0f})
    {
        RateScope scope(rate);
        Probe<Effect> fx;
        fx.setParameter(fullKnob, 1.0f);
        // The fixed seed is set again for each rate, so both rates hear the same noise.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        float peak = 0.0f;
        for (int b = 0; b < 400; ++b)
        {
            std::vector<float> in(256);
            for (float& v : in)
                v = noise(rng);
            for (float v : fx.run(in))
            {
                // std::max(peak, NaN) returns peak, so a NaN would vanish from the peak; it has to
                // be caught on each sample first.
                ASSERT_TRUE(std::isfinite(v)) << rate;
                peak = std::max(peak, std::fabs(v));
            }
        }
        EXPECT_LT(peak, 100.0f) << rate;
        // Feeds 800 x 256 = 204800 zero samples, over 9 s at 22050 Hz and over 6 s at 32000 Hz.
        // Only the last block comes back, so the limit applies to the end of the ring-down.
        const std::vector<float> tail = runBlocks(fx, 800, 256);
        float rest = 0.0f;
        for (float v : tail)
            rest = std::max(rest, std::fabs(v));
        EXPECT_LT(rest, 1e-4f) << rate;
    }
}

TEST(KlonRemodel, StableAtLowRates)
{
    expectStableAtLowRates<fxKlonCentaurOrba2>(fxKlonCentaurOrba2::Gain);
}

TEST(DsOneRemodel, StableAtLowRates)
{
    expectStableAtLowRates<FxDsOneOrba2>(FxDsOneOrba2::Distortion);
}

TEST(FuzzRemodel, FuzzKnobSetsGainDriveAndCorner)
{
    const FuzzRemodelDrive off = fuzzRemodelDrive(0.0f), mid = fuzzRemodelDrive(0.5f), full = fuzzRemodelDrive(1.0f);
    EXPECT_EQ(off.inputGain, 1.0f);
    EXPECT_NEAR(gainToDb(off.outputDrive), -5.0f, 1e-4f);
    EXPECT_EQ(off.cornerHz, 5000.0f);
    // At half knob the input gain in dB and the corner have both covered about 0.296 of their
    // travel: 3.55 of 11.99 dB, and 592 of 1998 Hz.
    EXPECT_NEAR(gainToDb(mid.inputGain), 3.55f, 0.01f);
    EXPECT_NEAR(mid.cornerHz, 4408.0f, 1.0f);
    EXPECT_NEAR(gainToDb(full.inputGain), 11.99f, 0.01f);
    EXPECT_NEAR(gainToDb(full.outputDrive), 14.5f, 1e-4f);
    EXPECT_NEAR(full.cornerHz, 3002.0f, 1.0f);

    RateScope scope(44100.0f);
    Probe<fxFuzzBasicOrba2> f;
    f.setParameter(fxFuzzBasicOrba2::Fuzz, 1.0f);
    // Exact equality holds only if the effect hands its filter the very cornerHz that
    // fuzzRemodelDrive returns.
    EXPECT_EQ(f.lowPass().getB0(), lowPassB0(full.cornerHz));
    EXPECT_NEAR(f.envelopeCoefficient(), 0.0112738f, 1e-7f);
}

TEST(FuzzRemodel, SilenceSettlesToSilenceAndResetClearsTheEnvelope)
{
    RateScope scope(44100.0f);
    Probe<fxFuzzBasicOrba2> f;
    const std::vector<float> quiet = runBlocks(f, 400, 256);
    EXPECT_EQ(f.envelope(), 0.0f);
    for (float v : quiet)
        EXPECT_LT(std::fabs(v), 1e-5f);
    // The envelope has to be raised first; after silence alone it is already 0 and the check on
    // reset would prove nothing.
    f.run(drivetest::sine(2048, 220.0, 0.5f, 44100.0));
    EXPECT_GT(f.envelope(), 0.0f);
    f.reset();
    EXPECT_EQ(f.envelope(), 0.0f);
}

TEST(DsOneRemodel, DriveAndToneMaps)
{
    // In dB the two targets are -9 and 17.5, since 10^(-9 / 20) = 0.354813 and 10^(17.5 / 20) =
    // 7.49894. The envelope scale moves the other way and shrinks as the drive grows.
    const DsOneDrive off = dsOneDrive(0.0f), full = dsOneDrive(1.0f);
    EXPECT_NEAR(off.target, 0.354813f, 1e-6f);
    EXPECT_FLOAT_EQ(off.envelopeScale, 0.2f);
    EXPECT_NEAR(full.target, 7.49894f, 1e-4f);
    EXPECT_FLOAT_EQ(full.envelopeScale, 0.01f);

    const DsOneToneBands centre = dsOneToneBands(0.5f);
    // The mid cut is deepest here and gone at the dark end, while both shelves are flat here and
    // tilt in opposite directions at the dark end.
    EXPECT_FLOAT_EQ(centre.midDb, -4.8f);
    EXPECT_EQ(centre.midHz, 500.0f);
    EXPECT_EQ(centre.lowShelfDb, 0.0f);
    EXPECT_EQ(centre.highShelfDb, 0.0f);
    EXPECT_EQ(centre.highShelfHz, 800.0f);
    const DsOneToneBands dark = dsOneToneBands(0.0f), bright = dsOneToneBands(1.0f);
    // -0.0f compares equal to 0.0f, so the sign of the zero is not checked.
    EXPECT_EQ(dark.midDb, -0.0f);
    EXPECT_EQ(dark.midHz, 750.0f);
    EXPECT_EQ(dark.lowShelfDb, 5.5f);
    EXPECT_EQ(dark.highShelfDb, -5.5f);
    EXPECT_EQ(bright.midHz, 250.0f);
    EXPECT_EQ(bright.highShelfHz, 1000.0f);
}

TEST(DsOneRemodel, TubeCurveSetUpOrderLeavesItsRestValue)
{
    RateScope scope(44100.0f);
    Probe<FxDsOneOrba2> d;
    AudioNonLinearCurve curve;
    // The order of these three calls matters: setBias runs last, and its 0.15 is the bias the
    // effect's curve has to report below. The factor 0.158489317 is -16 dB and is read back as the
    // post gain.
    curve.setPoly4Bias(1.0f, 0.158489317f, 0.2f, s_preTubeDatabase[4]);
    curve.poly4SetCurve(4);
    curve.setBias(0.15f);
    const float in[] = {0.0f, 0.05f, 0.465f, 5.0f, -0.7f, -5.0f};
    float out[6];
    curve.vDSP_poly4BiasProcess(in, out, 6);
    // Values of the inverting 12BH7 curve (to the rounding of the stated digits).
    EXPECT_NEAR(out[0], 0.0227f, 1e-4f);
    EXPECT_NEAR(out[1], 0.0f, 1e-6f);
    // Inputs 0.465 and 5 land on one floor, -0.7 and -5 on one ceiling. The limits are uneven, and
    // the output is 0 at an input of 0.05, not at 0.
    EXPECT_NEAR(out[2], -0.130204f, 1e-5f);
    EXPECT_NEAR(out[3], -0.130204f, 1e-5f);
    EXPECT_NEAR(out[4], 0.180557f, 1e-5f);
    EXPECT_NEAR(out[5], 0.180557f, 1e-5f);
    // The effect's curve is that one.
    EXPECT_EQ(d.curve().getBias(), 0.15f);
    EXPECT_EQ(d.curve().coefficient(0), curve.coefficient(0));
    EXPECT_EQ(d.curve().getPostGain(), 0.158489317f);
}

TEST(DsOneRemodel, DriveFadesInPerOversampledSample)
{
    RateScope scope(44100.0f);
    Probe<FxDsOneOrba2> d;
    EXPECT_EQ(d.smoothedDrive(), 0.0f);
    runBlocks(d, 1, 100);
    // 200 oversampled steps of 0.1 % toward the target.
    const float target = dsOneDrive(0.6f).target;
    // 0.999^200 is about 0.819, so roughly 18 % of the target is reached after this block.
    EXPECT_NEAR(d.smoothedDrive(), target * (1.0f - std::pow(0.999f, 200.0f)), 1e-4f);
}

TEST(BKRemodel, DriveLawAndCurve)
{
    RateScope scope(44100.0f);
    Probe<fxBKTubeDriverOrba2> b;
    b.setParameter(fxBKTubeDriverOrba2::Drive, 0.0f);
    EXPECT_EQ(b.driveDb(), 24.0f);
    EXPECT_NEAR(b.driveGain(), 15.85f, 0.01f);
    EXPECT_EQ(b.inputLowPass().getB0(), lowPassB0(5000.0f));
    b.setParameter(fxBKTubeDriverOrba2::Drive, 1.0f);
    EXPECT_EQ(b.driveDb(), 40.0f);
    EXPECT_NEAR(b.driveGain(), 100.0f, 1e-3f);
    // The corner falls from 5000 to 1200 Hz as the drive rises by 16 dB.
    EXPECT_EQ(b.inputLowPass().getB0(), lowPassB0(1200.0f));

    // curve() gives a const reference; the cast lets samples run through the effect's own curve,
    // not one set up alike.
    AudioNonLinearCurve& curve = const_cast<AudioNonLinearCurve&>(b.curve());
    const float in[] = {0.0f, 0.58328f, 3.0f, -0.86768f, -3.0f};
    float out[5];
    curve.vDSP_poly4BiasProcess(in, out, 5);
    EXPECT_NEAR(out[0], -0.111473f, 1e-5f);
    EXPECT_NEAR(out[1], -1.08048f, 1e-4f);
    // Inputs beyond the limits must give exactly the limit's value, so these two pairs are
    // compared without tolerance.
    EXPECT_EQ(out[2], out[1]);
    EXPECT_NEAR(out[3], 0.880491f, 1e-4f);
    EXPECT_EQ(out[4], out[3]);
}

TEST(ShredRemodel, GainLawAndContourSegments)
{
    EXPECT_EQ(shredGainDb(0.0f), -38.0f);
    // The law is not straight in dB: at 0.6 it has already covered 29.77 of its 38.03 dB.
    EXPECT_NEAR(shredGainDb(0.6f), -8.23f, 0.01f);
    EXPECT_NEAR(shredGainDb(1.0f), 0.034f, 0.001f);

    const ShredContour centre = shredContour(0.5f);
    EXPECT_EQ(centre.db, -3.5f);
    EXPECT_EQ(centre.hz, 300.0f);
    EXPECT_EQ(centre.q, 0.2f);
    // Reached from below too.
    const ShredContour below = shredContour(std::nextafter(0.5f, 0.0f));
    // nextafter gives the largest float under 0.5, which puts the lower segment right at the
    // joint. It must arrive at the same -3.5 dB, 300 Hz and q as the upper one, or the contour
    // would jump there.
    EXPECT_NEAR(below.db, -3.5f, 1e-5f);
    EXPECT_NEAR(below.hz, 300.0f, 1e-4f);
    EXPECT_EQ(below.q, 0.2f);
    const ShredContour low = shredContour(0.0f), high = shredContour(1.0f);
    EXPECT_EQ(low.db, -2.0f);
    EXPECT_EQ(low.hz, 200.0f);
    EXPECT_EQ(high.db, -20.0f);
    EXPECT_EQ(high.hz, 700.0f);
    EXPECT_FLOAT_EQ(high.q, 0.6f);

    RateScope scope(44100.0f);
    Probe<fxShredMasterOrba2> s;
    s.setParameter(fxShredMasterOrba2::Gain, 0.0f);
    // gain() is a linear factor and must agree with shredGainDb at the same knob.
    EXPECT_NEAR(gainToDb(s.gain()), -38.0f, 1e-4f);
    EXPECT_EQ(s.curve().getPreGain(), 3.0f);
}
} // namespace drive_remodels_test
