// The comb and all-pass reverberators: the tuning table at every rate, the
// controls and their derived gains, freeze, exchange, what the two resets
// clear, the block and per-sample paths, the down-sampled variant's rate
// range, damping corner and pseudo-stereo, and the early-reflection network.
#include "Common/Reverb/Freeverb/EarlyReflectionNetwork.h"
#include "Common/Reverb/Freeverb/RevmodelDnSample.h"
#include "Common/Reverb/Freeverb/revmodel.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace freeverb_core_test
{
namespace
{
using freeverb::Side;

// The position in this array is the column in every tuning row: kRates[r] goes with lengths[r], so
// a change of order or count here must be made in the table and in the loop that counts to six as
// well.
constexpr float kRates[] = {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f};

// Lengths at 22050, 32000, 44100, 48000, 88200 and 96000 Hz (96000 = the capacity).
struct TuningRow
{
    // Chooses which set of sections k counts through: the table has combs 0 to 7 and all-passes 0
    // to 3 for each side.
    bool isComb;
    Side side;
    int k;
    // Whole samples with the fraction dropped: 1116 * 48000 / 44100 = 1214.69 is listed as 1214. A
    // column cannot be worked out from the 44100 one alone, since that is cut down too: the right
    // all-pass 2 has 385 there but 771, not 770, at 88200.
    int lengths[6];
};

// clang-format off
constexpr TuningRow kTuning[] = {
    {true, Side::Left, 0, {558, 809, 1116, 1214, 2232, 2429}},   {true, Side::Right, 0, {581, 843, 1162, 1264, 2324, 2529}},
    {true, Side::Left, 1, {594, 862, 1188, 1293, 2376, 2586}},   {true, Side::Right, 1, {620, 899, 1240, 1349, 2480, 2699}},
    {true, Side::Left, 2, {638, 925, 1276, 1388, 2552, 2777}},   {true, Side::Right, 2, {661, 959, 1322, 1438, 2644, 2877}},
    {true, Side::Left, 3, {678, 983, 1356, 1475, 2712, 2951}},   {true, Side::Right, 3, {700, 1017, 1401, 1525, 2803, 3051}},
    {true, Side::Left, 4, {711, 1031, 1422, 1547, 2844, 3095}},  {true, Side::Right, 4, {734, 1065, 1468, 1597, 2936, 3195}},
    {true, Side::Left, 5, {745, 1081, 1490, 1621, 2980, 3243}},  {true, Side::Right, 5, {768, 1114, 1536, 1671, 3072, 3343}},
    {true, Side::Left, 6, {778, 1129, 1556, 1693, 3112, 3387}},  {true, Side::Right, 6, {801, 1162, 1602, 1743, 3204, 3487}},
    {true, Side::Left, 7, {807, 1172, 1615, 1758, 3231, 3517}},  {true, Side::Right, 7, {831, 1205, 1662, 1808, 3324, 3617}},
    {false, Side::Left, 0, {278, 403, 556, 605, 1112, 1210}},    {false, Side::Right, 0, {301, 436, 602, 655, 1204, 1310}},
    {false, Side::Left, 1, {220, 319, 440, 478, 880, 957}},      {false, Side::Right, 1, {243, 352, 486, 528, 972, 1057}},
    {false, Side::Left, 2, {170, 246, 340, 370, 680, 740}},      {false, Side::Right, 2, {192, 280, 385, 420, 771, 840}},
    {false, Side::Left, 3, {111, 162, 223, 243, 447, 487}},      {false, Side::Right, 3, {135, 195, 270, 293, 540, 587}},
};
// clang-format on

int lengthOf(const FreeverbCore& core, const TuningRow& row, Side side)
{
    // The side comes from the argument and not from the row, so that the exchange test can look up
    // a row's length on the opposite side.
    return row.isComb ? core.combAt(side, row.k).length() : core.allpassAt(side, row.k).length();
}

Side other(Side s)
{
    return s == Side::Left ? Side::Right : Side::Left;
}

// Runs one or two channels through the core's block path in blocks of `block`.
std::vector<std::vector<float>> runBlocks(revmodel& core, std::vector<std::vector<float>> in, int channels, int block)
{
    // The first channel sets the length, so a second one must be at least as long. The input is
    // taken by value because the core is handed non-const pointers.
    const int n = static_cast<int>(in[0].size());
    std::vector<std::vector<float>> out(2, std::vector<float>(static_cast<size_t>(n), 0.0f));
    // A missing second channel becomes silence before any pointer is taken, so in[1] below is
    // valid even for a one-channel run.
    if (in.size() < 2)
        in.emplace_back(static_cast<size_t>(n), 0.0f);
    for (int at = 0; at < n; at += block)
    {
        // The last block may be shorter: 8000 samples in blocks of 512 make 15 full blocks and one
        // of 320.
        const int len = std::min(block, n - at);
        float* ins[2] = {in[0].data() + at, in[1].data() + at};
        float* outs[2] = {out[0].data() + at, out[1].data() + at};
        core.vDSP_process(ins, outs, channels, len);
    }
    // Both channels start as zeros, so one that the core does not write comes back as exact
    // silence.
    return out;
}

std::vector<float> impulse(int n)
{
    std::vector<float> v(static_cast<size_t>(n), 0.0f);
    // Needs n of at least 1.
    v[0] = 1.0f;
    return v;
}

int firstNonZero(const std::vector<float>& v)
{
    // Compares with exact zero, so even a tiny value counts as the first arrival. The result is
    // the delay in samples when the input is an impulse at index 0, and -1 when the signal is
    // silent throughout.
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] != 0.0f)
            return static_cast<int>(i);
    return -1;
}
} // namespace

TEST(FreeverbTuning, EveryRowHasItsLengthAtEveryRate)
{
    // One core goes through all the rates, so each length must follow from the rate and not from
    // the length before it. The right all-pass 2 is 192 at 22050 and 385 at 44100; doubling the
    // earlier length would give 384.
    auto core = std::make_unique<revmodel>();
    for (int r = 0; r < 6; ++r)
    {
        core->setSampleRate(static_cast<int>(kRates[r]));
        for (const TuningRow& row : kTuning)
            EXPECT_EQ(lengthOf(*core, row, row.side), row.lengths[r])
                << (row.isComb ? "comb " : "all-pass ") << row.k << (row.side == Side::Left ? " left" : " right")
                << " at " << kRates[r];
    }
}

TEST(FreeverbTuning, RatesAboveTheCapacityStopAtIt)
{
    auto core = std::make_unique<revmodel>();
    // Twice the highest table rate, so the lengths must stay at the last column instead of
    // doubling.
    core->setSampleRate(192000);
    for (const TuningRow& row : kTuning)
        EXPECT_EQ(lengthOf(*core, row, row.side), row.lengths[5]);
    // A block at that rate reads and writes inside the lines (the address sanitizer build checks).
    const auto out = runBlocks(*core, {testsupport::noise(8000, 2), testsupport::noise(8000, 3)}, 2, 512);
    // 8000 samples pass the longest line, 3617, more than twice, so every line wraps during the
    // run.
    for (float v : out[1])
        ASSERT_TRUE(std::isfinite(v));
}

TEST(FreeverbTuning, ExchangeSwapsTheSidesAndClearsTheTail)
{
    auto core = std::make_unique<revmodel>();
    core->setSampleRate(44100);
    runBlocks(*core, {testsupport::noise(4096, 4)}, 1, 512);
    core->setExchangeFiltCoef(true);
    EXPECT_TRUE(core->exchanged());
    // Column 2 is 44100 Hz. Each side must now report the lengths listed for the other one.
    for (const TuningRow& row : kTuning)
        EXPECT_EQ(lengthOf(*core, row, other(row.side)), row.lengths[2]);
    // The lines are cleared; only what the comb filters held comes back, far below the tail.
    auto twin = std::make_unique<revmodel>();
    twin->setSampleRate(44100);
    // The twin gets the same noise but no exchange, so its output shows how loud the tail would
    // have been had the lines kept it.
    runBlocks(*twin, {testsupport::noise(4096, 4)}, 1, 512);
    const std::vector<float> silence(4096, 0.0f);
    const auto out = runBlocks(*core, {silence}, 2, 512);
    const auto kept = runBlocks(*twin, {silence}, 2, 512);
    float outPeak = 0.0f, keptPeak = 0.0f;
    for (size_t i = 0; i < out[0].size(); ++i)
    {
        outPeak = std::max(outPeak, std::fabs(out[0][i]));
        keptPeak = std::max(keptPeak, std::fabs(kept[0][i]));
    }
    // A ratio and not zero, because the state left in the comb filters still produces a little
    // sound after the lines are emptied.
    EXPECT_LT(outPeak, 0.05f * keptPeak);
    // A fresh core with exchange on answers an impulse after the right side's first comb.
    auto fresh = std::make_unique<revmodel>();
    fresh->setExchangeFiltCoef(true);
    const auto answer = runBlocks(*fresh, {impulse(2048)}, 1, 512);
    // 1162 is the right side's shortest comb at 44100, the default rate. Without the exchange the
    // left output would start at 1116.
    EXPECT_EQ(firstNonZero(answer[0]), 1162);
}

TEST(FreeverbControls, DefaultsAndMappings)
{
    auto core = std::make_unique<revmodel>();
    // The feedback is 0.28 * room + 0.7, so 0.84 corresponds to a room size of 0.5.
    EXPECT_FLOAT_EQ(core->combFeedback(), 0.84f);
    EXPECT_FLOAT_EQ(core->combDamping(), 0.5f);
    EXPECT_FLOAT_EQ(core->inputGain(), 0.015f);
    EXPECT_FLOAT_EQ(core->wetGain(), 1.0f);
    EXPECT_FLOAT_EQ(core->getwidth(), 1.0f);
    EXPECT_EQ(core->getmode(), 0.0f);
    EXPECT_EQ(core->sampleRateInUse(), 44100);

    struct Room
    {
        float x, feedback;
    } rooms[] = {{0.0f, 0.7f}, {1.0f, 0.98f}, {0.5f, 0.84f}};
    for (const auto& r : rooms)
    {
        core->setroomsize(r.x);
        EXPECT_FLOAT_EQ(core->combFeedback(), r.feedback);
        // The round trip through 0.28 x + 0.7 in float.
        EXPECT_NEAR(core->getroomsize(), r.x, 1e-6f);
        // Read from the last comb of the right side, to show that the control reaches the sections
        // and not just the core's own value.
        EXPECT_FLOAT_EQ(core->combAt(Side::Right, 7).getfeedback(), r.feedback);
    }
    core->setdamp(0.25f);
    EXPECT_FLOAT_EQ(core->combAt(Side::Left, 3).getdamp(), 0.25f);
    core->setwet(0.5f);
    EXPECT_FLOAT_EQ(core->getwet(), 0.5f);
    // The gain depends on both wet and width: a wet of 0.5 gives 1.5 at the default width of 1,
    // and half of that, 0.75, once the width is 0.
    EXPECT_FLOAT_EQ(core->wetGain(), 1.5f);
    core->setwidth(0.0f);
    EXPECT_FLOAT_EQ(core->wetGain(), 0.75f);
    core->setdry(0.3f);
    EXPECT_FLOAT_EQ(core->getdry(), 0.3f);
}

TEST(FreeverbControls, ModeFreezesFromOneHalf)
{
    struct Case
    {
        float mode;
        bool frozen;
    } cases[] = {{0.49f, false}, {0.5f, true}, {1.0f, true}, {0.0f, false}};
    // The core is shared by all the cases, so their order matters: the final 0.0 follows two
    // frozen ones and shows that the room and damping set here return after a freeze.
    auto core = std::make_unique<revmodel>();
    core->setroomsize(0.5f);
    core->setdamp(0.3f);
    for (const auto& c : cases)
    {
        core->setmode(c.mode);
        // The getter reports the state and not the value given: 0.49 reads back as 0 and 0.5 as 1.
        EXPECT_EQ(core->getmode(), c.frozen ? 1.0f : 0.0f) << c.mode;
        EXPECT_FLOAT_EQ(core->combFeedback(), c.frozen ? 1.0f : 0.84f) << c.mode;
        EXPECT_FLOAT_EQ(core->combDamping(), c.frozen ? 0.0f : 0.3f) << c.mode;
        EXPECT_FLOAT_EQ(core->inputGain(), c.frozen ? 0.0f : 0.015f) << c.mode;
    }
}

TEST(FreeverbControls, FrozenCoreKeepsSoundingWithoutNewInput)
{
    auto core = std::make_unique<revmodel>();
    core->setSampleRate(44100);
    runBlocks(*core, {testsupport::noise(8192, 5)}, 1, 512);
    // Freezing comes after the noise, since the input gain is then zero and an empty core would
    // have nothing to hold.
    core->setmode(1.0f);
    // New input no longer enters: two different inputs give the same output.
    auto twin = std::make_unique<revmodel>();
    twin->setSampleRate(44100);
    runBlocks(*twin, {testsupport::noise(8192, 5)}, 1, 512);
    twin->setmode(1.0f);
    const auto a = runBlocks(*core, {testsupport::noise(44100, 8)}, 1, 512);
    const auto b = runBlocks(*twin, {std::vector<float>(44100, 0.0f)}, 1, 512);
    // Exact equality is right here: with an input gain of zero, noise and silence add the same
    // nothing to identical tails.
    EXPECT_EQ(a[0], b[0]);
    double late = 0.0;
    for (size_t i = 40000; i < a[0].size(); ++i)
        late += std::fabs(a[0][i]);
    // The sum covers the last 4100 samples, so the mean level must exceed about 0.00024 almost a
    // second after the freeze.
    EXPECT_GT(late, 1.0);
}

TEST(FreeverbPaths, ImpulseComesOutAfterTheFirstCombUnchanged)
{
    auto core = std::make_unique<revmodel>();
    core->setSampleRate(44100);
    core->setwet(0.5f);
    const auto out = runBlocks(*core, {impulse(4096)}, 1, 512);
    // 1116 is the shortest left comb. The next answers at 1188, so this sample holds one comb's
    // contribution alone, and the expected value is 0.015 * 1.5 = 0.0225.
    EXPECT_EQ(firstNonZero(out[0]), 1116);
    // Four all-passes each invert the direct path: the sign comes back.
    EXPECT_FLOAT_EQ(out[0][1116], 0.015f * core->wetGain());
    // One channel: the second output is not written.
    for (float v : out[1])
        ASSERT_EQ(v, 0.0f);
}

TEST(FreeverbPaths, SidesRunIndependentlyWithTheSameWetGain)
{
    auto core = std::make_unique<revmodel>();
    core->setSampleRate(44100);
    const auto leftOnly = runBlocks(*core, {impulse(4096), std::vector<float>(4096, 0.0f)}, 2, 512);
    for (float v : leftOnly[1])
        ASSERT_EQ(v, 0.0f);
    core->resetLines();
    auto fresh = std::make_unique<revmodel>();
    fresh->setSampleRate(44100);
    const auto rightOnly = runBlocks(*fresh, {std::vector<float>(4096, 0.0f), impulse(4096)}, 2, 512);
    EXPECT_EQ(firstNonZero(rightOnly[1]), 1162);
    // The right side's first comb is 46 samples longer, so the equal peaks are compared at
    // different positions.
    EXPECT_FLOAT_EQ(rightOnly[1][1162], leftOnly[0][1116]);
}

// After a used tail, reset() leaves both sides as a fresh core's, to the
// bit; resetLines() empties only the lines, and what the comb filters hold
// still comes back.
TEST(FreeverbPaths, ResetClearsEverythingAndResetLinesOnlyTheLines)
{
    const auto before = testsupport::noise(4096, 11);
    const auto after = testsupport::noise(4096, 12);
    auto fresh = std::make_unique<revmodel>();
    fresh->setSampleRate(44100);
    // With damping above zero a comb filter's output depends on its previous value, which is what
    // lets the state kept by resetLines() show up in the comparison below.
    fresh->setdamp(0.5f);
    // The reference never hears the first noise, so a core that matches it has kept no trace of
    // that noise.
    const auto expected = runBlocks(*fresh, {after, after}, 2, 512);
    for (const bool whole : {true, false})
    {
        auto core = std::make_unique<revmodel>();
        core->setSampleRate(44100);
        core->setdamp(0.5f);
        runBlocks(*core, {before, before}, 2, 512);
        if (whole)
            core->reset();
        else
            core->resetLines();
        const auto out = runBlocks(*core, {after, after}, 2, 512);
        if (whole)
            EXPECT_EQ(out, expected);
        else
            EXPECT_NE(out, expected);
    }
}

TEST(FreeverbPaths, DryControlAndBlockLengthsLeaveTheOutputAlone)
{
    const auto noise = testsupport::noise(6000, 9);
    auto reference = std::make_unique<revmodel>();
    reference->setSampleRate(48000);
    const auto expected = runBlocks(*reference, {noise, noise}, 2, 512);
    // The lengths cover single samples, sizes that do not divide 6000, and one longer than the
    // shortest lines. Exact equality means that no state may depend on where a block ends.
    for (int block : {1, 7, 333, 4096})
    {
        auto core = std::make_unique<revmodel>();
        core->setSampleRate(48000);
        // The reference keeps its default dry level, so equal outputs also show that this path
        // adds no dry signal.
        core->setdry(1.0f);
        const auto out = runBlocks(*core, {noise, noise}, 2, block);
        EXPECT_EQ(out, expected) << block;
    }
}

TEST(FreeverbPaths, PerSamplePathMatchesTheBlockPathOnTheLeft)
{
    const auto noise = testsupport::noise(8000, 10);
    auto blockCore = std::make_unique<revmodel>();
    auto sampleCore = std::make_unique<revmodel>();
    for (revmodel* c : {blockCore.get(), sampleCore.get()})
    {
        c->setSampleRate(44100);
        // Settings away from the defaults, giving a feedback of 0.28 * 0.9 + 0.7 = 0.952, so both
        // paths must take the controls into account.
        c->setroomsize(0.9f);
        c->setdamp(0.2f);
    }
    const auto expected = runBlocks(*blockCore, {noise}, 1, 512);
    std::vector<float> in(noise), out(noise.size());
    // Each array holds a single pointer, so this call must stay on the left channel.
    float* ins[1] = {in.data()};
    float* outs[1] = {out.data()};
    sampleCore->process(ins, outs, static_cast<int>(in.size()));
    // Same arithmetic; the per-sample path only flushes denormals, which this signal never reaches.
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], expected[0][i], 1e-7f) << i;
}

TEST(DownSampledCore, StartsAtTheLowestRateAndIgnoresRatesOutsideItsRange)
{
    auto core = std::make_unique<RevmodelDnSample>();
    EXPECT_EQ(core->sampleRateInUse(), 22050);
    EXPECT_TRUE(core->pseudoStereo());
    EXPECT_FLOAT_EQ(core->combFeedback(), 0.84f);
    EXPECT_FLOAT_EQ(core->wetGain(), 1.0f);
    for (const TuningRow& row : kTuning)
    {
        // Only the left side is checked before a rate has been set; after the change to 48000 both
        // sides must match the table.
        if (row.side != Side::Left)
            continue;
        EXPECT_EQ(lengthOf(*core, row, Side::Left), row.lengths[0]);
    }
    // 48001 is just past the upper limit, while 48000 is accepted below. A refused rate must leave
    // both the rate and the lengths as they were.
    for (int ignored : {96000, 16000, 11025, 48001})
    {
        core->setSampleRate(ignored);
        EXPECT_EQ(core->sampleRateInUse(), 22050) << ignored;
        EXPECT_EQ(core->combAt(Side::Left, 0).length(), 558) << ignored;
    }
    core->setSampleRate(48000);
    for (const TuningRow& row : kTuning)
        EXPECT_EQ(lengthOf(*core, row, row.side), row.lengths[3]);
}

TEST(DownSampledCore, DampingFromACornerFrequency)
{
    auto core = std::make_unique<RevmodelDnSample>();
    core->setdampf0(1000.0f);
    EXPECT_FLOAT_EQ(core->getdampf0(), 1000.0f);
    // exp(-2 pi 1000 / 22050), worked in float.
    EXPECT_NEAR(core->getdamp(), 0.75205f, 1e-5f);
    EXPECT_FLOAT_EQ(core->combAt(Side::Left, 0).getdamp(), core->getdamp());
    // A negative corner would give exp(2 pi 50 / 22050), about 1.014, so the coefficient has to be
    // held to 1 at most.
    core->setdampf0(-50.0f);
    EXPECT_LE(core->getdamp(), 1.0f);
}

TEST(DownSampledCore, PseudoStereoSwitchesStrictlyAboveOneHalf)
{
    auto core = std::make_unique<RevmodelDnSample>();
    // Moves the feedback to 0.28 * 0.2 + 0.7 = 0.756, away from the default 0.84, so that a right
    // comb which did not follow can be told apart.
    core->setroomsize(0.2f);
    // While pseudo-stereo is on, the right combs do not follow the controls.
    EXPECT_NE(core->combAt(Side::Right, 0).getfeedback(), core->combFeedback());
    // Exactly one half counts as off here, unlike the freeze control of the full core, where one
    // half already switches on.
    core->setPseudoStereo(0.5f);
    EXPECT_FALSE(core->pseudoStereo());
    // Switched off: the right side takes the controls at once.
    EXPECT_FLOAT_EQ(core->combAt(Side::Right, 0).getfeedback(), core->combFeedback());
    core->setPseudoStereo(0.51f);
    EXPECT_TRUE(core->pseudoStereo());
}

TEST(DownSampledCore, PseudoStereoMixesBothInputsIntoBothOutputs)
{
    const int n = 6000;
    const auto noise = testsupport::noise(n, 12);
    const std::vector<float> silence(static_cast<size_t>(n), 0.0f);
    auto run = [&](const std::vector<float>& left, const std::vector<float>& right, std::vector<float>& outRight) {
        // A new core for each run, so no tail from one input reaches the next comparison.
        auto core = std::make_unique<RevmodelDnSample>();
        std::vector<float> l(left), r(right), outLeft(static_cast<size_t>(n));
        outRight.assign(static_cast<size_t>(n), 0.0f);
        float* ins[2] = {l.data(), r.data()};
        float* outs[2] = {outLeft.data(), outRight.data()};
        // The channel count is 1, yet with pseudo-stereo on, which is the default, both inputs are
        // read and both outputs written. Callers must supply two valid pointers each way.
        core->vDSP_process(ins, outs, 1, n);
        return outLeft;
    };
    std::vector<float> rightOfLeft, rightOfRight;
    const auto fromLeft = run(noise, silence, rightOfLeft);
    const auto fromRight = run(silence, noise, rightOfRight);
    EXPECT_EQ(rightOfLeft, fromLeft);
    // Together with the check above, this shows a symmetric mix: it makes no difference which
    // input carries the signal.
    EXPECT_EQ(fromRight, fromLeft);
    // An input on one channel enters at half level; the core is linear.
    std::vector<float> rightOfBoth;
    const auto fromBoth = run(noise, noise, rightOfBoth);
    // Equal noise on both inputs mixes to the noise itself and noise on one input to half of it,
    // so the single-input output must be half as large.
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(fromLeft[static_cast<size_t>(i)], 0.5f * fromBoth[static_cast<size_t>(i)], 1e-7f) << i;
}

TEST(DownSampledCore, WithoutPseudoStereoItSoundsAsTheFullCore)
{
    const int n = 8000;
    // Different noise on each side, so that any mixing or swapping of the channels would show.
    const auto left = testsupport::noise(n, 14);
    const auto right = testsupport::noise(n, 15);
    auto full = std::make_unique<revmodel>();
    full->setSampleRate(44100);
    const auto expected = runBlocks(*full, {left, right}, 2, 512);

    auto down = std::make_unique<RevmodelDnSample>();
    // Both steps are needed for a fair comparison: this core starts with pseudo-stereo on, which
    // would mix the inputs, and at 22050 Hz, where its lines are half as long.
    down->setPseudoStereo(0.0f);
    down->setSampleRate(44100);
    std::vector<float> l(left), r(right), outL(static_cast<size_t>(n)), outR(static_cast<size_t>(n));
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {outL.data(), outR.data()};
    down->vDSP_process(ins, outs, 2, n);
    // The same sections and order; only denormal flushing differs, and this signal never reaches it.
    for (int i = 0; i < n; ++i)
    {
        ASSERT_NEAR(outL[static_cast<size_t>(i)], expected[0][static_cast<size_t>(i)], 1e-7f) << i;
        ASSERT_NEAR(outR[static_cast<size_t>(i)], expected[1][static_cast<size_t>(i)], 1e-7f) << i;
    }
}

TEST(EarlyReflections, SixTapsWithTheSharedGainsAndFeedback)
{
    EarlyReflectionNetwork net;
    // The length comes first because the delays are held to it.
    net.setLength(300);
    // Delays within (100, 200): every first reflection arrives before any second one.
    const int delays[6] = {100, 150, 110, 140, 120, 130};
    net.setDelays(delays);
    // No tap has a delay of zero, so the impulse cannot be heard in the tick that writes it. This
    // tick is index 0 of the response.
    EXPECT_EQ(net.tick(1.0), 0.0f);
    std::vector<float> e(300);
    for (int i = 1; i < 300; ++i)
        e[static_cast<size_t>(i)] = net.tick(0.0);
    // The gain belongs to the tap's number and not to its order of arrival: tap 1 has the longest
    // delay, so its gain appears last, at 150.
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ(e[static_cast<size_t>(delays[k])], EarlyReflectionNetwork::kTapGains[k]) << k;
    // 0.3 of each reflection went back in: the first tap's comes back through it alone at 200.
    EXPECT_NEAR(e[200], 0.3 * 0.490154 * 0.490154, 1e-7);
    // 300 ticks have run, one with the impulse and 299 with silence, so the write position has
    // gone once round the 300-sample line.
    EXPECT_EQ(net.writePosition(), 0);

    // Delays longer than the line are held to it.
    const int tooLong[6] = {500, 300, -4, 1, 2, 3};
    net.setDelays(tooLong);
    // A delay equal to the full length is allowed: 500 is brought down to 300, and the negative
    // delay of tap 2 is raised to 0.
    EXPECT_EQ(net.delay(0), 300);
    EXPECT_EQ(net.delay(2), 0);
    net.reset();
    // 600 ticks are two full passes of the line, so anything left by reset() would be read by a
    // tap.
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(net.tick(0.0), 0.0f);
}
} // namespace freeverb_core_test
