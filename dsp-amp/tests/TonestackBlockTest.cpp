// The inner tonestack block: type codes, the table model against its table,
// the extra peaks, the peaking bands, texts and the state of a new block.
#include "DesignBlockTestSupport.h"
#include "Tables/TonestackDatabase.h"
#include "mivoAmp/mivoTonestack.h"

#include <array>
#include <string>

using blocktest::changeRate;
using blocktest::code;

namespace
{
using TonestackKnob = mivoTonestack::Parameter;

std::array<float, 5> coefficients(const mivoTonestack& block)
{
    float v[5];
    block.model().getCoefficients(v);
    return {v[0], v[1], v[2], v[3], v[4]};
}

std::array<float, 5> tableRow(const TonestackDatabase& db, int type, int b, int m, int t)
{
    const float* table = db.entries[type].table;
    std::array<float, 5> row{};
    for (int i = 0; i < 5; ++i)
        row[size_t(i)] = table[tonestackIndex(b, m, t, i)];
    return row;
}

// A block switched on, with a code and knobs, its changes applied.
struct Stack : mivoTonestack
{
    Stack(float typeCode, float bass, float mid, float treble)
    {
        setParameter(TypeCode, typeCode);
        setParameter(Bass, bass);
        setParameter(Mid, mid);
        setParameter(Treble, treble);
        blocktest::switchOn(*this);
    }
};
} // namespace

class TonestackBlock : public AmpBlockTest
{
};

TEST_F(TonestackBlock, GridPointsGiveTheTableRowExactly)
{
    // Code 4 runs table row 1 (JCM800).
    for (int b = 0; b < 5; ++b)
        for (int m = 0; m < 5; ++m)
            for (int t = 0; t < 5; ++t)
            {
                mivoTonestack block;
                block.setParameter(TonestackKnob::TypeCode, code(4));
                block.setParameter(TonestackKnob::Bass, b * 0.25f);
                block.setParameter(TonestackKnob::Mid, m * 0.25f);
                block.setParameter(TonestackKnob::Treble, t * 0.25f);
                ASSERT_EQ(coefficients(block), tableRow(s_TonestackDatabase_44, 1, b, m, t)) << b << m << t;
            }
    Stack top(code(4), 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(coefficients(top), tableRow(s_TonestackDatabase_44, 1, 4, 4, 4));
}

TEST_F(TonestackBlock, SameGainsAndCornersAt48kAsAt44k)
{
    Stack block(code(4), 0.3f, 0.6f, 0.85f);
    const auto at44 = coefficients(block);
    changeRate(block, 48000.0f);
    const auto at48 = coefficients(block);
    // Interpolated in float from tables whose gain columns are identical.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(at48[size_t(i)], at44[size_t(i)]) << i;
    // Corners: b0 interpolates linearly, and 1 - exp(-x) is nearly linear at
    // these corners, so the corner agrees to a small fraction of a percent.
    for (int i = 3; i < 5; ++i)
        EXPECT_NEAR(blocktest::corner(at48[size_t(i)], 48000.0) / blocktest::corner(at44[size_t(i)], 44100.0), 1.0,
                    2.0e-3)
            << i;
}

TEST_F(TonestackBlock, TypeCodesChooseModelOrBands)
{
    struct Case
    {
        int code;
        const char* model; // nullptr: peaking bands
        bool extraPeak;
    };
    const Case cases[] = {
        {0, "Dlx65", false},  {1, "Dlx57", true},       {2, "Bassman59", false},   {3, "AC30TB", true},
        {4, "JCM800", false}, {5, "AD30", false},       {6, "Fire625", false},     {7, "Rect2", false},
        {8, "EVH3", false},   {9, nullptr, false},      {10, nullptr, false},      {11, "Dlx65", false},
        {12, nullptr, false}, {13, nullptr, false},     {14, nullptr, false},      {15, "DC30", false},
        {16, "DR103", false}, {17, "Route66", false},   {18, "Sansamp", false},    {19, "SuperSonic", false},
        {20, nullptr, false}, {21, "Bassman59", false}, {500, "Bassman59", false},
    };
    for (const Case& c : cases)
    {
        Stack block(code(c.code), 0.5f, 0.5f, 0.5f);
        if (c.model == nullptr)
        {
            EXPECT_EQ(block.mode(), TonestackMode::PeakingBands) << c.code;
            continue;
        }
        EXPECT_EQ(block.mode(), TonestackMode::TableModel) << c.code;
        EXPECT_STREQ(block.model().getName(), c.model) << c.code;
        EXPECT_EQ(block.extraPeakOn(), c.extraPeak) << c.code;
    }
}

TEST_F(TonestackBlock, ValuesBetweenCodesRunTheBassmanModel)
{
    // Codes are matched exactly: 0.0095 is neither 9 nor 10.
    Stack block(0.0095f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(block.mode(), TonestackMode::TableModel);
    EXPECT_STREQ(block.model().getName(), "Bassman59");
}

TEST_F(TonestackBlock, ExtraPeaksFollowTheirKnob)
{
    // Code 3: mid knob sets a peak of 24 mid - 12 dB at 700 Hz, Q 1.
    Stack ac30(code(3), 0.5f, 1.0f, 0.5f);
    EXPECT_NEAR(blocktest::sectionDb(ac30.extraPeakCoeffs(), 700.0, 44100.0), 12.0, 1.0e-3);
    // Code 1: bass knob, 150 Hz.
    Stack deluxe(code(1), 0.0f, 0.5f, 0.5f);
    EXPECT_NEAR(blocktest::sectionDb(deluxe.extraPeakCoeffs(), 150.0, 44100.0), -12.0, 1.0e-3);
}

TEST_F(TonestackBlock, ExtraPeakWaitsForTheNextKnobChange)
{
    Stack block(code(1), 1.0f, 0.0f, 0.5f); // bass peak +12 dB at 150 Hz
    block.setParameter(TonestackKnob::TypeCode, code(3));
    EXPECT_NEAR(blocktest::sectionDb(block.extraPeakCoeffs(), 150.0, 44100.0), 12.0, 1.0e-3);
    block.setParameter(TonestackKnob::Treble, 0.6f); // any knob redesigns it: now the mid peak, -12 dB at 700 Hz
    EXPECT_NEAR(blocktest::sectionDb(block.extraPeakCoeffs(), 700.0, 44100.0), -12.0, 1.0e-3);
}

TEST_F(TonestackBlock, PeakingBandFrequencies)
{
    struct Case
    {
        int code;
        int parameter;
        float value;
        int band;
        float hz;
    };
    const Case cases[] = {
        {14, TonestackKnob::LowFrequency, 0.0f, 0, 60.0f},
        {14, TonestackKnob::LowFrequency, 1.0f, 0, 200.0f},
        {10, TonestackKnob::Mid1Frequency, 0.0f, 1, 200.0f},
        {10, TonestackKnob::Mid1Frequency, 1.0f, 1, 800.0f},
        {20, TonestackKnob::Mid1Frequency, 0.0f, 1, 150.0f},
        {20, TonestackKnob::Mid1Frequency, 1.0f, 1, 150.0f + 0.99881105f * 2850.0f},
        {20, TonestackKnob::Mid1Frequency, 0.5f, 1, 150.0f + 0.29624217f * 2850.0f}, // audio taper at 0.5
        {9, TonestackKnob::Mid2Frequency, 0.25f, 2, 1100.0f},
        {14, TonestackKnob::HighFrequency, 0.0f, 3, 3000.0f},
        {14, TonestackKnob::HighFrequency, 1.0f, 3, 5000.0f},
    };
    for (const Case& c : cases)
    {
        Stack block(code(c.code), 0.5f, 0.5f, 0.5f);
        block.setParameter(c.parameter, c.value);
        EXPECT_NEAR(block.bandFrequency(c.band), c.hz, 0.01f) << "code " << c.code << " parameter " << c.parameter;
    }
}

TEST_F(TonestackBlock, BandGainsGlideOnlyWhileTheBandsRun)
{
    Stack block(code(12), 0.5f, 0.5f, 0.5f);
    block.setParameter(TonestackKnob::LowGain, 1.0f); // +12 dB
    blocktest::run(block, std::vector<float>(64 * 10, 0.0f), 64);
    // Ten blocks, 1 % of the remaining way each: 12 (1 - 0.99^10) dB, plus the
    // blocks of the power fade, which ran the bands toward 0 dB.
    const float afterTen = block.bandAppliedDb(0);
    EXPECT_NEAR(afterTen, 12.0f * (1.0f - std::pow(0.99f, 10.0f)), 0.01f);

    block.setParameter(TonestackKnob::TypeCode, code(4)); // the table model: bands stand still
    blocktest::run(block, std::vector<float>(64 * 10, 0.0f), 64);
    EXPECT_EQ(block.bandAppliedDb(0), afterTen);

    block.setParameter(TonestackKnob::TypeCode, code(12)); // and resume where they were
    blocktest::run(block, std::vector<float>(64, 0.0f), 64);
    EXPECT_NEAR(block.bandAppliedDb(0), afterTen + 0.01f * (12.0f - afterTen), 1.0e-4f);
}

TEST_F(TonestackBlock, PeakingBandsShapeTheSignal)
{
    // Code 14 with the low band at +12 dB and 200 Hz: a 200 Hz tone rises by
    // the glided gain once the glide has settled (1 % per block: 600 blocks of
    // 64 samples leave 0.03 dB).
    Stack block(code(14), 0.5f, 0.5f, 0.5f);
    block.setParameter(TonestackKnob::LowGain, 1.0f);
    block.setParameter(TonestackKnob::LowFrequency, 1.0f);
    blocktest::run(block, std::vector<float>(64 * 600, 0.0f), 64);
    const auto out = blocktest::run(block, sine(8192, 200.0f, 0.5f), 64);
    EXPECT_NEAR(20.0 * std::log10(blocktest::tailPeak(out, 2048) / 0.5), 12.0, 0.1);
}

TEST_F(TonestackBlock, Texts)
{
    mivoTonestack block;
    struct Case
    {
        int parameter;
        float value;
        const wchar_t* text;
    };
    const Case cases[] = {
        {TonestackKnob::TypeCode, code(4), L"4.0"},        {TonestackKnob::TypeCode, 0.0095f, L"9.5"},  {TonestackKnob::Bass, 0.25f, L"2.5"},
        {TonestackKnob::LowGain, 1.0f, L"12.0dB"},         {TonestackKnob::HighGain, 0.25f, L"-6.0dB"}, {TonestackKnob::LowFrequency, 1.0f, L"200.0Hz"},
        {TonestackKnob::Mid2Frequency, 0.5f, L"1400.0Hz"},
    };
    for (const Case& c : cases)
    {
        block.setParameter(c.parameter, c.value);
        EXPECT_EQ(block.getParameterText(c.parameter), std::wstring(c.text)) << c.parameter;
    }
}

TEST_F(TonestackBlock, NewBlockState)
{
    mivoTonestack block;
    EXPECT_EQ(block.getNumParameters(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(block.getParameter(i), 0.5f) << i;
    EXPECT_EQ(block.mode(), TonestackMode::TableModel);
    EXPECT_FALSE(block.extraPeakOn());
    EXPECT_EQ(block.model().getType(), 1); // JCM800 until the rate set-up
    const float bandHz[] = {130.0f, 500.0f, 1400.0f, 4000.0f};
    for (int b = 0; b < 4; ++b)
        EXPECT_FLOAT_EQ(block.bandFrequency(b), bandHz[b]) << b;
    // The stored code 0.5 matches no code: the rate set-up picks Bassman59.
    changeRate(block, 44100.0f);
    EXPECT_EQ(block.model().getType(), 0);
}

TEST_F(TonestackBlock, IndicesPastTheLastAreIgnored)
{
    mivoTonestack block;
    block.setParameter(12, 0.9f);
    block.setParameter(-1, 0.9f);
    EXPECT_EQ(block.getParameter(12), 0.0f);
    EXPECT_EQ(block.getParameter(11), 0.5f);
}
