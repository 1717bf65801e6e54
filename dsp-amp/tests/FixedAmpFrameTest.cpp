// The frame every fixed amplifier model runs on, told once on a fixture model
// with tables of its own: how a knob reads its rows, how its gains glide,
// the order in which knobs are applied, rate changes and block lengths.
#include "Amp/FixedAmpFrame.h"
#include "Amp/ampGuitar/ampPlexi.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fixed_amp_frame_test
{
namespace
{
using testsupport::RateScope;

// Rows whose every entry differs, so a wrong row or weight shows.
constexpr KnobRows kRows = {
    {0.10f, 0.20f, 0.30f, 100.0f, 1000.0f},
    {0.15f, 0.25f, 0.35f, 150.0f, 1500.0f},
    {0.40f, 0.50f, 0.60f, 200.0f, 2000.0f},
    {0.70f, 0.80f, 0.90f, 300.0f, 3000.0f},
    {1.00f, 1.10f, 1.20f, 400.0f, 4000.0f},
};
constexpr KnobRows kRows22 = {
    {0.5f, 0.5f, 0.5f, 50.0f, 500.0f}, {0.5f, 0.5f, 0.5f, 50.0f, 500.0f}, {0.5f, 0.5f, 0.5f, 50.0f, 500.0f},
    {0.5f, 0.5f, 0.5f, 50.0f, 500.0f}, {0.5f, 0.5f, 0.5f, 50.0f, 500.0f},
};

// A stored table whose b0 values follow no corner rule.
constexpr KnobTable kStored48 = {
    {0.2f, 0.2f, 0.2f, 0.011f, 0.101f}, {0.3f, 0.3f, 0.3f, 0.012f, 0.102f}, {0.4f, 0.4f, 0.4f, 0.013f, 0.103f},
    {0.5f, 0.5f, 0.5f, 0.014f, 0.104f}, {0.6f, 0.6f, 0.6f, 0.015f, 0.105f},
};

enum FixtureKnob
{
    Drive,
    Bass,
    Middle,
    Treble,
    Master,
    Switch,
    Count
};
constexpr ParameterRow kKnobs[Count] = {
    {L"Drive", 0.6f, law::tenths()},  {L"Bass", 0.3f, law::tenths()},   {L"Middle", 0.4f, law::tenths()},
    {L"Treble", 0.9f, law::tenths()}, {L"Master", 0.7f, law::tenths()}, {L"Switch", 0.0f, law::tenths()},
};
constexpr KnobRole kRoles[Count] = {KnobRole::PreampVol, KnobRole::Bass,   KnobRole::Middle,
                                    KnobRole::Treble,    KnobRole::Master, KnobRole::StoredSwitch};
constexpr int kOrder[Count] = {4, 5, 3, 0, 2, 1};

constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob},  {StageKind::Oversampled}, {StageKind::DcBlocker},
    {StageKind::Tonestack},  {StageKind::PowerSupply}, {StageKind::Filters, 2},  {StageKind::Cabinet},
    {StageKind::OutputGain},
};
constexpr FilterSetting kFilters[] = {
    {0, FilterKind::OnePoleHighPass, 0.0f, 100.0f, 0.0f},
    {1, FilterKind::LowPass, 0.0f, 3000.0f, 0.7f},
    {2, FilterKind::Peak, 3.0f, 800.0f, 1.0f, FilterWhen::SwitchAbove},
    {2, FilterKind::HighShelf, -3.0f, 2000.0f, 2.0f, FilterWhen::SwitchBelow},
};
constexpr Poly4Curve kCurve = {4.0f, 1.0f, 0.1f, -0.61768f, 0.83328f,
                               {0.47988397f, -1.7458496f, -1.4632617f, 0.82414556f, 1.0662631f}};

constexpr FixedAmpModel kFixture = {
    .knobs = kKnobs,
    .roles = kRoles,
    .knobCount = Count,
    .applicationOrder = kOrder,
    .switchIndex = Switch,
    .chain = kChain,
    .chainLength = std::size(kChain),
    .filters = kFilters,
    .filterCount = std::size(kFilters),
    .betweenCurvesGroup = 1,
    .curves = {kCurve, kCurve},
    .oversampledBlockerHz = 10.0f,
    .preamp = {.rows = &kRows, .rowsAtRate = {&kRows22}, .tablesAtRate = {nullptr, nullptr, nullptr, &kStored48}},
    .masterTaperType = 0,
    .tonestackRow = 1,
    .power = {0.005f, 0.065f, 0.25f, 6.5f},
    .cabinet = {3, 512},
    .outputGain = 1.5f,
};

// The fixture model; records every knob it applies.
class FixtureAmp : public FixedAmpFrame
{
public:
    FixtureAmp() : FixedAmpFrame(kFixture) { start(); }

    using FixedAmpFrame::processChannel;
    std::vector<int> applied;

protected:
    void applyParameter(int index, float value) override
    {
        applied.push_back(index);
        FixedAmpFrame::applyParameter(index, value);
    }
};

// Row r of kRows at `rate` as a knob table row.
std::vector<float> tableRow(const KnobRows& rows, int r, float rate)
{
    return {rows[r].lowGain, rows[r].midGain, rows[r].highGain, onePoleB0(rows[r].cornerA, rate),
            onePoleB0(rows[r].cornerB, rate)};
}

std::vector<float> knobState(const GainKnob& k)
{
    const float* t = k.targetGains();
    return {t[0], t[1], t[2], k.splitB0A(), k.splitB0B()};
}

std::vector<float> process(FixtureAmp& amp, const std::vector<float>& in, const std::vector<int>& pieces)
{
    std::vector<float> out(in.size());
    std::vector<float> work = in;
    size_t at = 0;
    for (size_t p = 0; at < in.size(); ++p)
    {
        const int n = std::min<int>(pieces[p % pieces.size()], static_cast<int>(in.size() - at));
        amp.processChannel(work.data() + at, out.data() + at, n);
        at += static_cast<size_t>(n);
    }
    return out;
}
} // namespace

TEST(FixedAmpFrame, KnobInterpolatesBetweenNeighbouringRows)
{
    RateScope rate(44100.0f);
    FixtureAmp amp;
    struct Case
    {
        float knob;
        int lower;
        float weightOfUpper;
    };
    // At 1 the top row is read exactly, never a row past it; at 0.6 the knob
    // lies 0.4 of the way from row 2 to row 3.
    for (const Case& c : {Case{0.0f, 0, 0.0f}, Case{0.5f, 2, 0.0f}, Case{0.6f, 2, 0.4f}, Case{1.0f, 4, 0.0f}})
    {
        amp.setParameter(Drive, c.knob);
        const std::vector<float> lower = tableRow(kRows, c.lower, 44100.0f);
        const std::vector<float> upper = tableRow(kRows, std::min(c.lower + 1, 4), 44100.0f);
        const std::vector<float> got = knobState(amp.preampKnob());
        for (int i = 0; i < 5; ++i)
        {
            const float want = lower[static_cast<size_t>(i)] * (1.0f - c.weightOfUpper)
                               + upper[static_cast<size_t>(i)] * c.weightOfUpper;
            // float interpolation of the two rows
            EXPECT_NEAR(got[static_cast<size_t>(i)], want, 1e-6f) << "knob " << c.knob << " column " << i;
        }
    }
}

TEST(FixedAmpFrame, GainsSwellInOverAbout105Blocks)
{
    RateScope rate(44100.0f);
    FixtureAmp amp;
    const float target = amp.preampKnob().targetGains()[2];
    ASSERT_GT(target, 0.0f);
    EXPECT_EQ(amp.preampKnob().appliedGains()[2], 0.0f); // a new model starts silent
    std::vector<float> block(64, 0.0f), out(64);
    // 1 - (1 - 0.028093)^k reaches 0.95 between k = 105 and 106.
    for (int k = 1; k <= 106; ++k)
    {
        amp.processChannel(block.data(), out.data(), 64);
        const float share = amp.preampKnob().appliedGains()[2] / target;
        if (k == 105)
        {
            EXPECT_LT(share, 0.95f);
        }
        if (k == 106)
        {
            EXPECT_GE(share, 0.95f);
        }
    }
}

TEST(FixedAmpFrame, KnobsApplyInTheModelsOrder)
{
    RateScope rate(44100.0f);
    FixtureAmp amp;
    const std::vector<int> order(std::begin(kOrder), std::end(kOrder));
    std::vector<int> construction = order; // zeros through the rate set-up, then the defaults
    construction.insert(construction.end(), order.begin(), order.end());
    EXPECT_EQ(amp.applied, construction);

    amp.applied.clear();
    LibCommon::sampleRate = 48000.0f;
    amp.fxOnSampleRateChanged();
    EXPECT_EQ(amp.applied, order);
    for (int i = 0; i < Count; ++i)
        EXPECT_EQ(amp.getParameter(i), kKnobs[i].initial) << "values survive the rate change";
}

TEST(FixedAmpFrame, EveryRateGetsTablesForItself)
{
    // At every rate: the model's stored table of that rate, else its rows of
    // that rate, else its general rows, corners computed for the running
    // rate (no knob ever runs another rate's coefficients).
    const std::vector<float> stored48(kStored48[2], kStored48[2] + kKnobColumns);
    struct Case
    {
        float rate;
        std::vector<float> row2;
    };
    const Case cases[] = {
        {44100.0f, tableRow(kRows, 2, 44100.0f)}, {48000.0f, stored48},
        {96000.0f, tableRow(kRows, 2, 96000.0f)}, {22050.0f, tableRow(kRows22, 2, 22050.0f)},
        {50000.0f, tableRow(kRows, 2, 50000.0f)},
    };
    for (const Case& c : cases)
    {
        RateScope scope(44100.0f);
        FixtureAmp amp;
        LibCommon::sampleRate = c.rate;
        amp.fxOnSampleRateChanged();
        amp.setParameter(Drive, 0.5f);
        EXPECT_EQ(knobState(amp.preampKnob()), c.row2) << c.rate;
    }
}

TEST(FixedAmpFrame, BlockLengthsDoNotChangeTheSound)
{
    RateScope rate(44100.0f);
    const std::vector<float> in = testsupport::uniformNoise(4096, 0.3f, 11);
    // Settle the knob glide first, so that only the filters' states carry
    // from block to block.
    auto settled = [] {
        auto amp = std::make_unique<FixtureAmp>();
        std::vector<float> silence(64, 0.0f), out(64);
        for (int i = 0; i < 2000; ++i)
            amp->processChannel(silence.data(), out.data(), 64);
        return amp;
    };
    auto whole = settled();
    auto pieces = settled();
    const std::vector<float> a = process(*whole, in, {512});
    const std::vector<float> b = process(*pieces, in, {1, 37, 512, 3, 100});
    // The cabinet's partitioned convolution rounds differently per block cut.
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-5f) << i;
    EXPECT_GT(*std::max_element(a.begin(), a.end()), 0.01f);
}

TEST(FixedAmpFrame, StoredSwitchPicksFiltersAtItsThresholds)
{
    RateScope rate(44100.0f);
    FixtureAmp amp;
    struct Case
    {
        float value;
        bool above, below;
    };
    for (const Case& c : {Case{0.0f, false, true}, Case{0.49f, false, true}, Case{0.5f, false, false},
                          Case{0.51f, true, false}, Case{7.0f, true, false}})
    {
        amp.setParameter(Switch, c.value);
        EXPECT_EQ(amp.filterRuns(2), c.above) << c.value;
        EXPECT_EQ(amp.filterRuns(3), c.below) << c.value;
        EXPECT_TRUE(amp.filterRuns(0));
    }
}

TEST(FixedAmpFrame, KnobsOutsideTheRangeAreNamedKnobAndIgnored)
{
    RateScope rate(44100.0f);
    ampPlexi plexi;
    EXPECT_EQ(plexi.getNumParameters(), 6);
    EXPECT_EQ(plexi.getParameterText(0), L"6.4");
    EXPECT_EQ(plexi.getParameterText(2), L"4.0");
    EXPECT_EQ(plexi.getParameterName(5), L"PreampVol");
    for (int index : {-1, 6, 7, 100})
    {
        EXPECT_EQ(plexi.getParameterName(index), L"Knob") << index;
        plexi.setParameter(index, 0.3f);
        EXPECT_EQ(plexi.getParameter(index), 0.0f) << index;
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(plexi.getParameter(i), std::vector<float>({0.64f, 0.6f, 0.4f, 0.6f, 0.7f, 0.6f})[i]);
    // A value outside 0..1 is kept as given; the stages see it held.
    plexi.setParameter(ampPlexi::PreampVol, 3.0f);
    EXPECT_EQ(plexi.getParameter(ampPlexi::PreampVol), 3.0f);
    EXPECT_EQ(plexi.getParameterText(ampPlexi::PreampVol), L"30.0");
    EXPECT_EQ(plexi.preampKnob().targetGains()[2], 1.0f); // row 4's high gain
}
} // namespace fixed_amp_frame_test
