// The second-generation drives on the asymmetric clip curve and the shared
// rational drive curve: knob tables, silence in and out, the tone sections
// each knob sets, the tables that follow the running rate, and finite output
// when hot input meets full drive near the rational curve's pole.
#include "Common/Distortion/ToneKnobTables.h"
#include "Core/FxCommon.h"
#include "Curves/AudioNonLinearCurve.h"
#include "DriveTestSupport.h"
#include "Filters/FiltBiquad.h"
#include "Lib/FxRegistry.h"
#include "ORBA/Distortion/FxDsOne.h"
#include "ORBA/Distortion/RogerMayer/fxRMAxis.h"
#include "ORBA/Distortion/RogerMayer/fxRMOctavia.h"
#include "ORBA/Distortion/RogerMayer/fxRMOctaviaClassic.h"
#include "ORBA/Distortion/RogerMayer/fxRMPage1Classic.h"
#include "ORBA/Distortion/RogerMayer/fxRMVoodoo1.h"
#include "ORBA/Distortion/fxBKTubeDriver.h"
#include "ORBA/Distortion/fxKlonCentaur.h"
#include "ORBA/Distortion/fxShredMaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace second_generation_drives_test
{
using drivetest::Probe;
using drivetest::RateScope;
using drivetest::peakFrom;
using drivetest::runOn;

// Checks distortion effects in two ways. Those made by id through the registry are judged by their
// knobs and their audio alone, while a Probe of the concrete class opens up its filter sections,
// knob tables and drive curve. Expected sections come from designed() and expected tables from
// computeKnobTable(), and both are compared for exact equality. Neither the factory nor designed()
// takes a sample rate, so every test opens a RateScope before it makes an effect.
struct Member
{
    const char* id;
    std::vector<float> defaults;
};
const Member kMembers[] = {
    {"ORBA.Octavia", {0.6f, 0.6f}},
    {"ORBA.OctaviaClassic", {0.75f, 0.5f, 0.6f}},
    {"ORBA.Axis", {0.6f, 0.6f}},
    {"ORBA.VoodooAxe", {0.6f, 0.5f, 0.6f}},
    {"ORBA.Fuzz", {0.6f, 0.6f}},
    {"ORBA.Page1Classic", {0.6f, 0.5f, 1.0f}},
    {"ORBA.Spitfire", {0.6f, 0.5f}},
    {"ORBA.Voodoo1", {0.6f, 0.0f, 0.5f}},
    {"ORBA.VoodooBlues", {0.6f, 0.5f, 1.0f}},
    {"ORBA.KlonCentaur", {0.6f, 0.6f, 0.6f}},
    {"ORBA.DsOne", {0.6f, 0.5f, 0.6f}},
    {"ORBA.BKTubeDriver", {0.6f, 0.5f, 0.5f, 0.6f}},
    {"ORBA.ShredMaster", {0.6f, 0.5f, 0.5f, 0.5f, 0.6f}},
    {"TRV.KlonCentaur", {0.5f, 0.5f, 0.5f}},
    {"TRV.Fuzz", {0.5f, 0.5f}},
    {"TRV.DsOne", {0.5f, 0.5f, 0.6f}},
    {"TRV.BKTubeDriver", {0.6f, 0.5f, 0.5f, 0.6f}},
    {"TRV.ShredMaster", {0.6f, 0.5f, 0.5f, 0.5f, 0.6f}},
};

// Takes ownership of the raw pointer from the registry; a null result becomes an empty pointer,
// which the first test asserts against for each id in the table.
std::unique_ptr<IFxCommon> create(const char* id)
{
    return std::unique_ptr<IFxCommon>(DSPLib::CreateFx(id));
}

// Exact float equality is meant: both sides should come from the same design with the same
// arguments, so a knob mapping that is off by one rounding step already fails.
bool sameCoeffs(const BiquadCoeffs& a, const BiquadCoeffs& b)
{
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}

enum class Shape
{
    HighShelf,
    LowShelf,
    Peak
};
// Builds the reference section with the filter class's own setters. The rate isn't an argument, so
// the result belongs to whichever RateScope is open at the call.
BiquadCoeffs designed(Shape s, float db, float hz, float q)
{
    FiltBiquad f;
    if (s == Shape::HighShelf)
        f.setHS(db, hz, q);
    else if (s == Shape::LowShelf)
        f.setLS(db, hz, q);
    else
        f.setPK(db, hz, q);
    return f.coeffs();
}

TEST(SecondGenerationDrives, KnobCountsDefaultsAndIgnoredIndices)
{
    RateScope scope(44100.0f);
    for (const Member& m : kMembers)
    {
        auto fx = create(m.id);
        ASSERT_NE(fx, nullptr) << m.id;
        drivetest::expectDefaultsAndIgnoredIndices(*fx, m.defaults, m.id);
        // The displayed text is ten times the stored value with one decimal, so 0.6 has to read
        // 6.0.
        fx->setParameter(0, 0.6f);
        EXPECT_EQ(fx->getParameterText(0), L"6.0") << m.id;
    }
}

TEST(SecondGenerationDrives, SilenceInGivesSilenceOut)
{
    for (float rate : {44100.0f, 96000.0f})
    {
        RateScope scope(rate);
        for (const Member& m : kMembers)
        {
            auto fx = create(m.id);
            // Two seconds of zeros: at 44.1 kHz that is 88200 samples, of which the last 4096,
            // from 84104 on, are measured. The start is left out because a curve with a constant
            // output acts as a step that the high-passes need time to remove.
            const std::vector<float> out = runOn(*fx, std::vector<float>(static_cast<size_t>(rate) * 2, 0.0f));
            // The curves' constant outputs (the asymmetric curve's -0.827, the
            // tube curves' offsets) are gone once the high-passes settle.
            EXPECT_LT(peakFrom(out, out.size() - 4096), 1e-5f) << m.id << " at " << rate;
        }
    }
}

TEST(SecondGenerationDrives, DriveAtZeroSilencesTheOctavia)
{
    RateScope scope(44100.0f);
    auto fx = create("ORBA.Octavia");
    // Unlike the silence test, this one feeds a real signal, a 220 Hz sine at 0.5, so quiet output
    // here can only come from the drive knob.
    fx->setParameter(fxRMOctavia::Drive, 0.0f);
    const std::vector<float> out = runOn(*fx, drivetest::sine(88200, 220.0, 0.5f, 44100.0));
    EXPECT_LT(peakFrom(out, out.size() - 4096), 1e-5f);
}

TEST(SecondGenerationDrives, HotInputAtFullDriveStaysFinite)
{
    // The rational curve's pole lies at an input of 1.0521 at pre gain 3
    // (ShredMaster), 1.578 at 2 and 1.80 at 1.75 (DsOne).
    RateScope scope(44100.0f);
    for (const char* id : {"ORBA.ShredMaster", "ORBA.DsOne", "ORBA.Page1Classic", "ORBA.Spitfire", "ORBA.Voodoo1",
                           "ORBA.KlonCentaur", "ORBA.BKTubeDriver", "TRV.ShredMaster"})
    {
        auto fx = create(id);
        // The knob count is asked of the effect because these drives have different numbers of
        // knobs; all of them go to full, not just the drive.
        for (int i = 0; i < fx->getNumParameters(); ++i)
            fx->setParameter(i, 1.0f);
        // Even the smaller amplitude goes past the pole if it reaches the curve at full size: 2
        // times the DsOne's pre gain of 1.75 is 3.5, against a pole at about 3.156.
        for (float amplitude : {2.0f, 8.0f})
        {
            const std::vector<float> out = runOn(*fx, drivetest::sine(22050, 110.0, amplitude, 44100.0));
            // The samples are folded into one flag so that a failure reports once per run instead
            // of once per sample.
            bool finite = true;
            for (float v : out)
                finite = finite && std::isfinite(v);
            EXPECT_TRUE(finite) << id << " at amplitude " << amplitude;
            // An effect that went mute would pass the finite check, so some output is demanded as
            // well.
            EXPECT_GT(peakFrom(out, 0), 0.0f) << id;
        }
    }
}

TEST(SecondGenerationDrives, ToneSectionsFollowTheirKnobs)
{
    RateScope scope(44100.0f);
    {
        Probe<fxRMVoodoo1> v;
        // Read before any knob is set, so this checks the default tone of 0.0 at -12 dB; half way
        // up the shelf is at -3 dB, not at 0.
        EXPECT_TRUE(sameCoeffs(v.band(0).coeffs(), designed(Shape::HighShelf, -12.0f, 1500.0f, 0.7f)));
        v.setParameter(fxRMVoodoo1::Tone, 0.5f);
        EXPECT_TRUE(sameCoeffs(v.band(0).coeffs(), designed(Shape::HighShelf, -3.0f, 1500.0f, 0.7f)));
    }
    {
        Probe<fxShredMaster> s;
        // Bass and treble flat at 0.5, +-9 dB at the ends; contour 0 flat, 1 a 9 dB cut.
        EXPECT_TRUE(sameCoeffs(s.band(0).coeffs(), designed(Shape::Peak, 0.0f, 120.0f, 1.0f)));
        EXPECT_TRUE(sameCoeffs(s.band(1).coeffs(), designed(Shape::Peak, 0.0f, 3500.0f, 1.0f)));
        // With the contour still at its default of 0.5, the 500 Hz section already cuts by 6 dB.
        // Section 3, at 1 kHz, is checked below with the contour at both ends.
        EXPECT_TRUE(sameCoeffs(s.band(2).coeffs(), designed(Shape::Peak, -6.0f, 500.0f, 1.0f)));
        s.setParameter(fxShredMaster::Bass, 0.0f);
        s.setParameter(fxShredMaster::Treble, 1.0f);
        s.setParameter(fxShredMaster::Contour, 1.0f);
        EXPECT_TRUE(sameCoeffs(s.band(0).coeffs(), designed(Shape::Peak, -9.0f, 120.0f, 1.0f)));
        EXPECT_TRUE(sameCoeffs(s.band(1).coeffs(), designed(Shape::Peak, 9.0f, 3500.0f, 1.0f)));
        EXPECT_TRUE(sameCoeffs(s.band(3).coeffs(), designed(Shape::Peak, -9.0f, 1000.0f, 1.0f)));
        s.setParameter(fxShredMaster::Contour, 0.0f);
        EXPECT_TRUE(sameCoeffs(s.band(3).coeffs(), designed(Shape::Peak, 0.0f, 1000.0f, 1.0f)));
    }
    {
        Probe<fxBKTubeDriver> b;
        // The order matters to the check: bass goes first so that a treble change which rebuilt or
        // overwrote the other shelf would show. Section 0 is the treble shelf and section 1 the
        // bass shelf.
        b.setParameter(fxBKTubeDriver::Bass, 1.0f);
        b.setParameter(fxBKTubeDriver::Treble, 0.0f);
        // Setting the treble after the bass leaves the bass section as it was.
        EXPECT_TRUE(sameCoeffs(b.band(0).coeffs(), designed(Shape::HighShelf, -10.0f, 3500.0f, 4.0f)));
        EXPECT_TRUE(sameCoeffs(b.band(1).coeffs(), designed(Shape::LowShelf, 10.0f, 150.0f, 4.0f)));
    }
    {
        Probe<fxKlonCentaur> k;
        k.setParameter(fxKlonCentaur::Treble, 0.5f);
        EXPECT_TRUE(sameCoeffs(k.band(0).coeffs(), designed(Shape::HighShelf, 0.0f, 1000.0f, 4.0f)));
    }
}

TEST(SecondGenerationDrives, ShelvesAreDesignedAgainForANewRateWithTheStoredKnob)
{
    RateScope scope(44100.0f);
    Probe<fxRMOctaviaClassic> o;
    o.setParameter(fxRMOctaviaClassic::Tone, 0.25f);
    // Opened inside the first scope, so it also ends first. The effect already exists at 44.1 kHz
    // and has to be told of the change by the call that follows.
    RateScope faster(96000.0f);
    o.fxOnSampleRateChanged();
    EXPECT_EQ(o.getParameter(fxRMOctaviaClassic::Tone), 0.25f);
    // designed() now works at 96 kHz, and the gain is 12 * 0.25 - 9 = -6 dB. A shelf left over
    // from 44.1 kHz, or one rebuilt from the default tone, would not match.
    EXPECT_TRUE(sameCoeffs(o.toneShelf().coeffs(), designed(Shape::HighShelf, 12.0f * 0.25f - 9.0f, 1500.0f, 0.7f)));
}

TEST(SecondGenerationDrives, ToneTablesAreBuiltForTheRunningRateWhereNoneIsStored)
{
    // The Page 1 Classic's TS9-set table exists for 22.05, 32 and 44.1 kHz and
    // the Axis's fuzzVol from 44.1 kHz up; at every other rate the table of
    // the running rate is built from the set's rows.
    for (float rate : {22050.0f, 48000.0f, 96000.0f})
    {
        RateScope scope(rate);
        KnobTable expected;
        computeKnobTable(kToneKnobTS9Rows, rate, expected);
        Probe<fxRMPage1Classic> page;
        // An assertion rather than an expectation, since the loops below dereference the pointer.
        ASSERT_NE(page.toneStage().knobData(), nullptr);
        for (int r = 0; r < kKnobRows; ++r)
            for (int c = 0; c < kKnobColumns; ++c)
                EXPECT_EQ((*page.toneStage().knobData())[r][c], expected[r][c]) << rate;

        // The same buffer is filled again from the other set's rows, so the first comparison has
        // to be finished by now.
        computeKnobTable(kFuzzVolRows, rate, expected);
        Probe<fxRMAxis> axis;
        ASSERT_NE(axis.fuzzControl().knobData(), nullptr);
        // One cell stands for the whole table here; the full comparison is made for the Page 1
        // Classic only.
        EXPECT_EQ((*axis.fuzzControl().knobData())[2][4], expected[2][4]) << rate;
    }
}

TEST(SecondGenerationDrives, RationalDriveCurveValuesAndPoleGuard)
{
    RateScope scope(44100.0f);
    AudioNonLinearCurve plain;
    loadRationalShape(plain, rationalDriveCurve(1.0f, 1.0f));
    // The inputs cover zero, the steep start, the flat middle, a negative value, the pole at
    // 3.1563 and a point far beyond it.
    const float in[] = {0.0f, 0.1f, 1.0f, 2.0f, -1.0f, 3.1563f, 50.0f};
    float out[7];
    plain.vDSP_rationalProcess(in, out, 7);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_NEAR(out[1], 1.84f, 0.01f);
    EXPECT_NEAR(out[2], 2.00f, 0.01f);
    EXPECT_NEAR(out[3], 2.27f, 0.01f);
    // The curve is odd, to the last bit: a negative input gives the negated output of its positive
    // twin.
    EXPECT_EQ(out[4], -out[2]);
    // At and past the pole the curve holds its value at the guard.
    EXPECT_TRUE(std::isfinite(out[5]));
    EXPECT_EQ(out[6], out[5]);

    Probe<fxShredMaster> s;
    EXPECT_EQ(s.curveShape().getPreGain(), 3.0f);
    // The limit is the same constant at pre gain 3 and is not divided by it, which fits a pole at
    // 3.1563 / 3 = 1.0521 of the raw input.
    EXPECT_EQ(s.curveShape().rationalInputLimit(), kRationalPoleGuard);
    Probe<FxDsOne> d;
    EXPECT_EQ(d.curveShape().getPreGain(), 1.75f);
    Probe<fxKlonCentaur> k;
    EXPECT_EQ(k.curveShape().getPreGain(), 2.0f);
    EXPECT_EQ(k.curveShape().getPostGain(), 0.5f);
}
} // namespace second_generation_drives_test
