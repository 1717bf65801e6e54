// The feedback-delay-network core and the rack reverb built on it: line
// lengths and pre-delay at the rates, the decay the absorption filters give,
// the block path against the per-sample path (also for blocks longer than the
// shortest line), the rack's presets, knob ranges, texts, dry path and meter.
#include "ChannelPointerDriver.h"
#include "DspTestSupport.h"
#include "ORBA/Reverb/FDNReverb/FDNReverb.h"
#include "ORBA/Reverb/FDNReverb/FdnLineSection.h"
#include "ORBA/Reverb/FDNReverb/FxReverbProRack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace fdn_reverb_test
{
using testsupport::RateScope;

// The twelve 44.1 kHz lengths are scaled by rate / 44100 and cut down to whole samples, not
// rounded: 1583 x 48000 / 44100 = 1722.99 gives 1722, and 1531 / 2 = 765.5 gives 765.
TEST(FdnReverb, LineLengthsFollowTheRate)
{
    const struct
    {
        float rate;
        int lengths[12];
    } cases[] = {
        {22050.0f, {765, 789, 791, 810, 818, 848, 879, 996, 1031, 1044, 1296, 1395}},
        {44100.0f, {1531, 1579, 1583, 1620, 1636, 1696, 1759, 1992, 2063, 2088, 2592, 2791}},
        {48000.0f, {1666, 1718, 1722, 1764, 1781, 1847, 1914, 2169, 2245, 2273, 2822, 3037}},
        {96000.0f, {3332, 3437, 3445, 3528, 3563, 3694, 3829, 4338, 4490, 4547, 5644, 6075}},
    };
    for (const auto& c : cases)
    {
        // The rate must be set before the core is built, because the lengths are checked straight
        // after construction with no reset in between.
        RateScope rate(c.rate);
        auto core = std::make_unique<FDNReverb>();
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(core->lineLength(i), c.lengths[i]) << c.rate << " line " << i;
        // The first entry is the shortest line in all four rows. A longer piece would need delayed
        // samples that the same piece has yet to write. Even 765 at 22050 Hz exceeds 512, so 512
        // is the limit expected in these rows.
        EXPECT_EQ(core->blockPieceLimit(), std::min(512, c.lengths[0]));
    }
    // Comb lengths at 48000 Hz.
    RateScope rate(48000.0f);
    const int combs[] = {324, 1125, 1025, 309, 93, 226};
    // lengthAtRate takes no rate, so it works from the one set by the scope above; the table it
    // scales holds the lengths at 44.1 kHz.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(FDNReverb::lengthAtRate(fdn::kCombLengths44k[k]), combs[k]);
}

// The knob is linear up to 0.1 s, so full scale is a tenth of the rate in samples. The count
// changes in two ways, both covered here: at once when the parameter is set, and again from the
// stored value on reset.
TEST(FdnReverb, PreDelayInSamples)
{
    const struct
    {
        float rate;
        int samples;
    } cases[] = {{44100.0f, 4410}, {96000.0f, 9600}, {22050.0f, 2205}};
    for (const auto& c : cases)
    {
        RateScope rate(c.rate);
        auto core = std::make_unique<FDNReverb>();
        EXPECT_EQ(core->preDelaySamples(), 0); // until set again or reset
        core->setParameter(FDNReverb::PreDelay, 1.0f);
        EXPECT_EQ(core->preDelaySamples(), c.samples);
        core->setParameter(FDNReverb::PreDelay, 0.5f);
        core->reset();
        // Integer division matches the cut to whole samples: 0.05 s at 22050 Hz is 1102.5, and
        // 2205 / 2 is 1102.
        EXPECT_EQ(core->preDelaySamples(), c.samples / 2);
    }
}

// After a rate change, reset() gives the core of a fresh one at the new rate:
// lengths, pre-delay and designs from the stored values, and the same output.
TEST(FdnReverb, ResetAfterARateChangeMatchesAFreshCore)
{
    RateScope rate(44100.0f);
    auto core = std::make_unique<FDNReverb>();
    // Pairs of parameter index and value. The index travels as a float, which is exact for such
    // small numbers, and is cast back when used.
    const float settings[][2] = {{21, 0.7f}, {22, 0.35f}, {23, 0.62f}, {24, 1.0f}, {25, 0.25f}, {15, 0.8f}};
    for (const auto& s : settings)
        core->setParameter(static_cast<int>(s[0]), s[1]);

    // From here the rate is halved while core still holds the lengths and filters it designed for
    // 44.1 kHz; only its reset below can bring it to the new rate.
    RateScope lower(22050.0f);
    auto fresh = std::make_unique<FDNReverb>();
    for (const auto& s : settings)
        fresh->setParameter(static_cast<int>(s[0]), s[1]);
    core->reset();
    // The fresh core is reset as well, so that both start from the state a reset leaves and the
    // comparison does not depend on what the constructor leaves.
    fresh->reset();
    EXPECT_EQ(core->lineLength(0), 765);
    EXPECT_EQ(core->preDelaySamples(), fresh->preDelaySamples());
    EXPECT_FLOAT_EQ(core->getParameter(FDNReverb::DecayLow), 0.7f);
    // The core has no display texts of its own here: the value reads as ten times the knob, and
    // the name is just the parameter's index.
    EXPECT_EQ(core->getParameterText(FDNReverb::PreDelay), L"2.5");
    EXPECT_EQ(core->getParameterName(FDNReverb::PreDelay), L"25");
    EXPECT_EQ(core->getNumParameters(), 27);

    // The noise is copied before any processing, since both cores work in place and overwrite
    // their input.
    auto a = dsptest::fullScaleNoise(4096, 5);
    auto b = a;
    float* pa[1] = {a.data()};
    float* pb[1] = {b.data()};
    core->process_vDSP(pa, pa, static_cast<int>(a.size()));
    fresh->process_vDSP(pb, pb, static_cast<int>(b.size()));
    EXPECT_EQ(a, b) << "same state, same arithmetic: equal to the bit";
}

// The crossover knob's top (16 kHz) reaches half the rate at 22050 and 32000 Hz:
// the design holds it below, so every line section stays stable.
TEST(FdnReverb, LineSectionsStayStableAtEveryRate)
{
    for (float r : dsptest::kSixRates)
    {
        RateScope rate(r);
        auto core = std::make_unique<FDNReverb>();
        for (float crossover : {0.0f, 0.5f, 1.0f})
        {
            // Setting the crossover redesigns the sections at once, so the gains can be read
            // without a reset or any audio.
            core->setParameter(FDNReverb::DecayCrossover, crossover);
            for (int i = 0; i < 12; ++i)
            {
                EXPECT_TRUE(core->section(i).stateIsFinite());
                const double g0 = core->section(i).gainAtZero();
                const double gpi = core->section(i).gainAtHalfRate();
                EXPECT_TRUE(std::isfinite(g0) && std::isfinite(gpi)) << r << " " << crossover;
                EXPECT_GT(g0, 0.0);
                EXPECT_LT(g0, 1.0);
                // A line's signal goes round the loop again and again, so it dies away only if a
                // pass loses level at both ends of the spectrum. The gain at half the rate is
                // taken by magnitude, because a negative gain close to -1 would ring just as long
                // as a positive one.
                EXPECT_LT(std::fabs(gpi), 1.0) << r << " " << crossover;
            }
        }
    }
}

// Energy in dB of a window of the impulse response.
double windowDb(const std::vector<float>& y, size_t from, size_t length)
{
    // The sum runs in double so that the very small squares late in a tail are not lost. The
    // caller must keep from + length within the response.
    double sum = 0.0;
    for (size_t i = from; i < from + length; ++i)
        sum += static_cast<double>(y[i]) * y[i];
    // This is the mean power, so windows of different lengths compare fairly. The tiny addend
    // keeps the logarithm finite: an all-zero window gives -3000 dB instead of minus infinity.
    return 10.0 * std::log10(sum / static_cast<double>(length) + 1e-300);
}

// The decay is checked twice: first as the gain of one line's filter, then as the measured fall of
// the whole network's impulse response.
TEST(FdnReverb, EqualDecayTimesFallSixtyDecibelsInThatTime)
{
    RateScope rate(44100.0f);
    for (double seconds : {0.5, 1.0})
    {
        auto core = std::make_unique<FDNReverb>();
        // This inverts the knob laws, low = 0.01 + 9.99 x knob and high = 0.01 + 5.99 x knob
        // seconds. For 0.5 s the knobs are about 0.0490 and 0.0818; the ranges differ, so equal
        // times need different knobs.
        core->setParameter(FDNReverb::DecayLow, static_cast<float>((seconds - 0.01) / 9.99));
        core->setParameter(FDNReverb::DecayHigh, static_cast<float>((seconds - 0.01) / 5.99));
        core->setParameter(FDNReverb::Mix, 1.0f);
        core->setParameter(FDNReverb::EarlyLevel, 0.0f);
        EXPECT_NEAR(core->decayLow(), seconds, 1e-6);
        EXPECT_NEAR(core->decayHigh(), seconds, 1e-6);
        // A constant gain: 60 dB over `seconds` for the line's length.
        const double g = core->section(0).gainAtZero();
        EXPECT_NEAR(g, std::pow(10.0, -3.0 * 1531.0 / (44100.0 * seconds)), 1e-7); // T from a float knob
        // With equal low and high times the filter must be flat, so its gain at half the rate is
        // the same as at zero and all frequencies fall together.
        EXPECT_NEAR(core->section(0).gainAtHalfRate(), g, 1e-7);

        // The response runs half a second past the decay time, which leaves room for the second
        // window: it ends 0.3 s after the decay time.
        const size_t length = static_cast<size_t>(44100.0 * (seconds + 0.5));
        std::vector<float> y(length + 4096, 0.0f);
        y[0] = 1.0f;
        float* io[1] = {y.data()};
        core->process_vDSP(io, io, static_cast<int>(y.size()));
        // Windows of 50 ms, the first once the network is dense and the early combs have died.
        const size_t window = 2205;
        const size_t first = 44100 / 4;
        // The windows start exactly one decay time apart, so the fall between them should be the
        // 60 dB that defines it, whatever the absolute level.
        const size_t second = first + static_cast<size_t>(44100.0 * seconds);
        const double fall = windowDb(y, first, window) - windowDb(y, second, window);
        // The late equaliser is linear and the same for both windows; the mixing
        // matrix is orthonormal to 1.5e-5, and a 50 ms window averages its modes.
        EXPECT_NEAR(fall, 60.0, 3.0) << seconds;
    }
}

// Two identical cores, one per path, over the same input in blocks of `block`.
double pathDifference(int block, float rate)
{
    // Returns the largest difference between the two outputs relative to the per-sample path's
    // peak, so the tolerance does not depend on the level of the tail. The input must not be
    // silent, or this would divide zero by zero.
    RateScope scope(rate);
    auto perSample = std::make_unique<FDNReverb>();
    auto blockwise = std::make_unique<FDNReverb>();
    // The "Long Plate" core settings: a long, bright tail.
    const float settings[][2] = {{21, 0.7f}, {22, 0.35f}, {2, 0.25f}, {24, 1.0f}, {25, 0.25f}, {23, 0.62f}};
    for (auto* core : {perSample.get(), blockwise.get()})
        for (const auto& s : settings)
            core->setParameter(static_cast<int>(s[0]), s[1]);
    const auto in = dsptest::fullScaleNoise(3 * 4096, 21);
    std::vector<float> a = in, b = in;
    double peak = 0.0, worst = 0.0;
    for (size_t at = 0; at < in.size(); at += static_cast<size_t>(block))
    {
        // The last block takes what is left: with blocks of 1000, the 12288 samples end in one of
        // 288.
        const int n = static_cast<int>(std::min(in.size() - at, static_cast<size_t>(block)));
        float* pa[1] = {a.data() + at};
        float* pb[1] = {b.data() + at};
        perSample->process(pa, pa, n);
        blockwise->process_vDSP(pb, pb, n);
    }
    for (size_t i = 0; i < in.size(); ++i)
    {
        peak = std::max(peak, std::fabs(static_cast<double>(a[i])));
        worst = std::max(worst, std::fabs(static_cast<double>(a[i]) - b[i]));
    }
    return worst / peak;
}

TEST(FdnReverb, BlockPathEqualsPerSamplePath)
{
    // Single-precision products and filters against double ones: relative
    // errors of float rounding, grown a little by the recirculation.
    constexpr double kFloatTolerance = 1e-4;
    // Blocks of 700, 1000 and 4096 exceed the 512-sample piece limit and have to be split inside
    // the core; 4096 is also longer than the shortest line at both rates. A block of 1 is the
    // other extreme.
    const struct
    {
        int block;
        float rate;
    } cases[] = {{512, 44100.0f}, {4096, 44100.0f}, {1000, 44100.0f}, {4096, 22050.0f}, {700, 22050.0f}, {1, 48000.0f}};
    for (const auto& c : cases)
        EXPECT_LT(pathDifference(c.block, c.rate), kFloatTolerance) << c.block << " at " << c.rate;
}

// The block path mixes the lines for a whole piece, line by line; one-sample
// blocks run it one sample at a time, the form it had. Both give the same
// samples to the bit (each sum keeps its order), whatever the block length.
TEST(FdnReverb, BlockPathInLongBlocksEqualsItselfSampleBySample)
{
    for (float rate : {44100.0f, 22050.0f})
    {
        RateScope scope(rate);
        auto bySample = std::make_unique<FDNReverb>();
        auto byBlock = std::make_unique<FDNReverb>();
        const float settings[][2] = {{21, 0.7f}, {22, 0.35f}, {2, 0.25f}, {24, 1.0f}, {25, 0.25f}, {23, 0.62f}};
        for (auto* core : {bySample.get(), byBlock.get()})
            for (const auto& s : settings)
                core->setParameter(static_cast<int>(s[0]), s[1]);
        const auto in = dsptest::fullScaleNoise(3 * 4096, 22);
        std::vector<float> a = in, b = in;
        for (size_t i = 0; i < in.size(); ++i)
        {
            float* p[1] = {a.data() + i};
            bySample->process_vDSP(p, p, 1);
        }
        // The lengths are mixed so that piece boundaries fall at changing places in the delay
        // lines, with a short odd block between long ones.
        const int blocks[] = {512, 1000, 37, 4096};
        // The body and the step read the same entry, since k moves on only after the step has used
        // it. The cycle adds up to 5645 samples, so after two rounds and another 512 the last
        // block is cut from 1000 to 486.
        for (size_t at = 0, k = 0; at < in.size(); at += static_cast<size_t>(blocks[k++ % 4]))
        {
            const int n = static_cast<int>(std::min(in.size() - at, static_cast<size_t>(blocks[k % 4])));
            float* p[1] = {b.data() + at};
            byBlock->process_vDSP(p, p, n);
        }
        // Comparing bytes also tells +0 from -0, which == would not. The test stops at the first
        // mismatch, because recirculation would carry it into the samples that follow.
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(std::memcmp(&a[i], &b[i], sizeof(float)), 0)
                << rate << " sample " << i << ": " << a[i] << " vs " << b[i];
    }
}

// The lines' absorption sections run side by side equal each run over its
// own row, to the bit, block after block.
TEST(FdnReverb, LineSectionsSideBySideEqualEachInTurn)
{
    constexpr int kCount = 5;
    // Both sets get the same coefficients row by row, but the rows differ from one another, so a
    // mix-up between rows would show. The third coefficient runs from -0.2 through 0 to 0.2 and so
    // covers both signs.
    FdnLineSection inTurn[kCount], together[kCount];
    for (int r = 0; r < kCount; ++r)
        for (auto* s : {&inTurn[r], &together[r]})
            s->setCoefficients(0.9 - 0.05 * r, 0.03 * r, -0.2 + 0.1 * r);
    // The sections are not reset between blocks, so a wrong state left by the single-sample or
    // 77-sample block would show in the next one.
    for (int n : {512, 1, 77, 512})
    {
        std::vector<std::vector<float>> expected, actual;
        for (int r = 0; r < kCount; ++r)
            expected.push_back(dsptest::fullScaleNoise(n, 40 + r + n));
        actual = expected;
        float* rows[kCount];
        for (int r = 0; r < kCount; ++r)
        {
            inTurn[r].processBlock(expected[r].data(), expected[r].data(), n);
            rows[r] = actual[r].data();
        }
        FdnLineSection::processBlocks<kCount>(together, rows, n);
        for (int r = 0; r < kCount; ++r)
            ASSERT_EQ(std::memcmp(expected[r].data(), actual[r].data(), sizeof(float) * static_cast<size_t>(n)), 0)
                << "line " << r << ", block of " << n;
    }
}

// --- The rack reverb ---

TEST(RackReverb, StartsOnLongPlate)
{
    auto fx = std::make_unique<FxReverbProRack>();
    EXPECT_EQ(fx->getParameterText(FxReverbProRack::Preset), L"Long Plate");
    const struct
    {
        int index;
        float value;
    } knobs[] = {{2, 0.25f}, {3, 0.4f}, {5, 0.5f}, {6, 0.5f}, {7, 0.5f}, {14, 0.25f}, {8, 0.5f}, {9, 0.5f}};
    for (const auto& k : knobs)
        EXPECT_FLOAT_EQ(fx->getParameter(k.index), k.value) << k.index;
    for (int ch = 0; ch < 2; ++ch)
    {
        // core() returns a const reference, and the cast only lets getParameter be called on it.
        // The rack object itself is not const, and nothing is written here.
        FDNReverb& core = const_cast<FDNReverb&>(fx->core(ch));
        EXPECT_FLOAT_EQ(core.getParameter(FDNReverb::DecayLow), 0.7f);
        EXPECT_FLOAT_EQ(core.getParameter(FDNReverb::DecayHigh), 0.35f);
        EXPECT_FLOAT_EQ(core.getParameter(FDNReverb::InputLevel), 0.25f);
        EXPECT_FLOAT_EQ(core.getParameter(FDNReverb::EarlyLevel), 0.4f);
        EXPECT_FLOAT_EQ(core.getParameter(FDNReverb::DryLevel), 0.63f);
    }
    // A width of 50% lifts the side by 6 dB and lowers the mid by 6 dB: 10^(6/20) = 1.9953 and its
    // reciprocal 0.5012.
    EXPECT_NEAR(fx->sideGain(), 1.9952623f, 1e-6f);
    EXPECT_NEAR(fx->midGain(), 0.5011872f, 1e-6f);
    EXPECT_EQ(fx->leftGain(), 1.0f);
    EXPECT_EQ(fx->rightGain(), 1.0f);
    EXPECT_EQ(fx->getParameterText(FxReverbProRack::Width), L"50%");
    EXPECT_EQ(fx->getParameterText(FxReverbProRack::Mix), L"25%");
}

TEST(RackReverb, Texts)
{
    auto fx = std::make_unique<FxReverbProRack>();
    // Knobs 1 and 11 keep three significant digits, hence -8.00 but -16.0, and knob 10 keeps four.
    // The balance text names the side that is turned down. Preset knob values from 0.8 up have no
    // preset, so they show as a plain number.
    const struct
    {
        int index;
        float value;
        const wchar_t* text;
    } cases[] = {
        {9, 0.0f, L"R:-12.0dB"},   {9, 1.0f, L"L:-12.0dB"},  {9, 0.5f, L"L:0.0dB"},    {9, 0.25f, L"R:-6.0dB"},
        {1, 0.5f, L"-8.00dB"},     {1, 0.0f, L"-16.0dB"},    {2, 0.05f, L"5.0ms"},     {2, 0.25f, L"25ms"},
        {3, 0.4f, L"-1.8dB"},      {3, 1.0f, L"+9.0dB"},     {10, 0.0f, L"20.00Hz"},   {10, 0.2f, L"416.0Hz"},
        {10, 0.5f, L"1010Hz"},     {11, 0.0f, L"-12.0dB"},   {11, 0.25f, L"-6.00dB"},  {11, 0.5f, L"+0.00dB"},
        {11, 1.0f, L"+12.0dB"},    {12, 0.5f, L"6000Hz"},    {13, 0.75f, L"+6.00dB"},  {14, 1.0f, L"100%"},
        {0, 0.8f, L"8.0"},         {0, 0.05f, L"Ambient Hall"}, {0, 0.75f, L"Studio B"}, {4, 0.5f, L"5.0"},
    };
    for (const auto& c : cases)
    {
        // One instance serves all rows. Loading a preset overwrites other knobs, but a row sets
        // its own knob just before reading it, so the order of rows does not matter.
        fx->setParameter(c.index, c.value);
        EXPECT_EQ(fx->getParameterText(c.index), c.text) << c.index << " = " << c.value;
        EXPECT_EQ(fx->getParameterText(c.index, c.value), c.text) << c.index << " = " << c.value;
    }
}

TEST(RackReverb, BalanceGains)
{
    auto fx = std::make_unique<FxReverbProRack>();
    // Balance only turns one side down and never raises the other: at 0 the right drops by 12 dB,
    // 10^(-12/20) = 0.2512, and at 1 the left does.
    const struct
    {
        float value, left, right;
    } cases[] = {{0.0f, 1.0f, 0.25118864f}, {1.0f, 0.25118864f, 1.0f}, {0.5f, 1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        fx->setParameter(FxReverbProRack::Balance, c.value);
        EXPECT_NEAR(fx->leftGain(), c.left, 1e-6f);
        EXPECT_NEAR(fx->rightGain(), c.right, 1e-6f);
    }
}

TEST(RackReverb, PresetListLoadsEachPresetAndTheTopLoadsNothing)
{
    auto fx = std::make_unique<FxReverbProRack>();
    const auto list = fx->getParameterTypeAndValueList(FxReverbProRack::Preset);
    ASSERT_EQ(list.first, 1);
    ASSERT_EQ(list.second.size(), 8u);
    for (size_t p = 0; p < 8; ++p)
    {
        fx->setParameter(FxReverbProRack::Preset, list.second[p]);
        EXPECT_EQ(fx->getParameterText(FxReverbProRack::Preset), rackreverb::kPresets[p].name);
        const auto& preset = rackreverb::kPresets[p];
        FDNReverb& core = const_cast<FDNReverb&>(fx->core(1));
        EXPECT_FLOAT_EQ(core.getParameter(FDNReverb::DryLevel), preset.coreValues[0]) << p;
        // Loading a preset puts the decay knob at its middle, and the core receives the point
        // halfway through that preset's own decay range.
        EXPECT_FLOAT_EQ(core.getParameter(FDNReverb::DecayLow),
                        preset.decayLow.low + (preset.decayLow.high - preset.decayLow.low) * 0.5f)
            << p;
        EXPECT_FLOAT_EQ(fx->getParameter(FxReverbProRack::EarlyLevel), preset.earlyKnob) << p;
    }
    fx->setParameter(FxReverbProRack::Preset, 0.05f); // Ambient Hall
    fx->setParameter(FxReverbProRack::DecayLow, 0.2f);
    const float decay = const_cast<FDNReverb&>(fx->core(0)).getParameter(FDNReverb::DecayLow);
    // Ambient Hall maps the knob onto 0.3 to 0.8, so 0.2 gives the core 0.4. The same knob would
    // mean another decay under another preset.
    EXPECT_FLOAT_EQ(decay, 0.3f + 0.5f * 0.2f);
    // Had any of these values loaded a preset, the decay knob would have gone back to 0.5; it has
    // to stay at 0.2, and the core's decay at 0.4.
    for (float top : {0.8f, 0.95f, 1.0f})
    {
        fx->setParameter(FxReverbProRack::Preset, top);
        EXPECT_FLOAT_EQ(const_cast<FDNReverb&>(fx->core(0)).getParameter(FDNReverb::DecayLow), decay) << top;
        EXPECT_FLOAT_EQ(fx->getParameter(FxReverbProRack::DecayLow), 0.2f) << top;
    }
}

TEST(RackReverb, RateChangeKeepsTheKnobDrivenSettings)
{
    auto fx = std::make_unique<FxReverbProRack>();
    fx->setParameter(FxReverbProRack::DecayLow, 0.9f);
    fx->setParameter(FxReverbProRack::PreDelay, 0.1f);
    // The rack was built at the earlier rate, so the lengths checked below can only come from the
    // rate-change call.
    RateScope rate(48000.0f);
    fx->fxOnSampleRateChanged();
    EXPECT_FLOAT_EQ(fx->getParameter(FxReverbProRack::DecayLow), 0.9f);
    EXPECT_FLOAT_EQ(fx->getParameter(FxReverbProRack::PreDelay), 0.1f);
    FDNReverb& core = const_cast<FDNReverb&>(fx->core(0));
    // Long Plate maps the knob onto 0.5 to 0.9, so 0.9 gives 0.86. Reloading the preset on a rate
    // change would have put this back to 0.7.
    EXPECT_FLOAT_EQ(core.getParameter(FDNReverb::DecayLow), 0.5f + 0.4f * 0.9f);
    // A knob of 0.1 is 10 ms, 480 samples at 48 kHz; the right channel's 2 ms offset becomes 96.
    EXPECT_EQ(core.preDelaySamples(), 480);
    EXPECT_EQ(core.lineLength(0), 1666);
    EXPECT_EQ(fx->rightOffset(), 96);
}

TEST(RackReverb, MixZeroPassesTheDryInput)
{
    for (int channels : {1, 2})
    {
        auto fx = std::make_unique<FxReverbProRack>();
        fx->setParameter(FxReverbProRack::Mix, 0.0f);
        fxdrive::switchOn(*fx, channels);
        fxdrive::ChannelPointerDriver drive(channels, 4096);
        for (int ch = 0; ch < channels; ++ch)
            drive.in[static_cast<size_t>(ch)] = dsptest::fullScaleNoise(4096, 30u + static_cast<unsigned>(ch));
        drive.run(*fx);
        // The match is exact although the width is still at 50%, whose mid and side gains would
        // alter a stereo signal. The width must therefore act on the wet part alone, and the dry
        // gain must be exactly 1.
        for (int ch = 0; ch < channels; ++ch)
            EXPECT_EQ(drive.out[static_cast<size_t>(ch)], drive.in[static_cast<size_t>(ch)]) << channels;
    }
}

TEST(RackReverb, MonoInputGivesTwoDifferentWetChannels)
{
    auto fx = std::make_unique<FxReverbProRack>();
    fx->setParameter(FxReverbProRack::Mix, 1.0f);
    // At any width with unequal mid and side gains the channels would blend, and the right would
    // no longer be a plain delayed copy of the left.
    fx->setParameter(FxReverbProRack::Width, 0.0f);
    fxdrive::switchOn(*fx, 2);
    fxdrive::ChannelPointerDriver drive(2, 4096);
    drive.in[0] = dsptest::fullScaleNoise(4096, 40);
    drive.in[1] = drive.in[0];
    drive.run(*fx);
    // The right channel is the left one 2 ms (88 samples) late.
    const int d = fx->rightOffset();
    EXPECT_EQ(d, 88);
    // This also rules out two silent outputs, which would pass the comparison below without
    // proving anything.
    EXPECT_NE(drive.out[0], drive.out[1]);
    // Starting at 200 keeps the delayed index from going below zero: the first one read is 200 -
    // 88 = 112.
    for (size_t i = 200; i < 4096; ++i)
        ASSERT_NEAR(drive.out[1][i], drive.out[0][i - static_cast<size_t>(d)], 1e-6f) << i;
}

TEST(RackReverb, MeterReadsMinusTwentyOnSilenceAndAtMostThree)
{
    auto fx = std::make_unique<FxReverbProRack>();
    fxdrive::switchOn(*fx, 2);
    EXPECT_EQ(fx->realtimeDataSize(0), 4);
    EXPECT_EQ(fx->realtimeDataSize(1), 0);
    // The start value is neither of the expected readings, so a call that succeeds without writing
    // would be caught.
    float reading = 1.0f;
    EXPECT_FALSE(fx->getRealtimeData(1, &reading, 4));
    EXPECT_FALSE(fx->getRealtimeData(0, nullptr, 4));
    fxdrive::ChannelPointerDriver drive(2, 4096);
    drive.run(*fx);
    ASSERT_TRUE(fx->getRealtimeData(0, &reading, 4));
    EXPECT_EQ(reading, -20.0f);
    std::fill(drive.in[0].begin(), drive.in[0].end(), 4.0f);
    drive.in[1] = drive.in[0];
    // With no wet part the output is the constant 4.0 itself, about +12 dB, well above the meter's
    // ceiling of 3.
    fx->setParameter(FxReverbProRack::Mix, 0.0f);
    drive.run(*fx);
    ASSERT_TRUE(fx->getRealtimeData(0, &reading, 4));
    EXPECT_EQ(reading, 3.0f);
}
} // namespace fdn_reverb_test
