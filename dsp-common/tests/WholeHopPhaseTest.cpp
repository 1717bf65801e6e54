// Whole-hop phase steps: a vocoder whose synthesis hop is one or two analysis
// hops gives the angle path's sound, settles into them and leaves them with
// its glides, and stays silent and finite on silence.
#include "Pitch/PvPitchShiftUp.h"
#include "Pitch/PvSmoothAttack.h"
#include "SignalProbe.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A chord of three partials over quiet noise: bins with a steady phase
// advance and bins whose phase wanders.
std::vector<float> chordOverNoise(int samples)
{
    auto x = signal_probe::sine(220.0, 44100.0, samples, 0.3);
    const auto fifth = signal_probe::sine(330.0, 44100.0, samples, 0.2);
    const auto high = signal_probe::sine(1234.5, 44100.0, samples, 0.1);
    const auto noise = testsupport::uniformNoise(samples, 0.01f, 7);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += fifth[i] + high[i] + noise[i];
    return x;
}

// Level of the difference of two equally long runs against the first, in dB.
double differenceDb(const std::vector<float>& reference, const std::vector<float>& other, size_t from)
{
    double d = 0.0, r = 0.0;
    for (size_t i = from; i < reference.size(); ++i)
    {
        const double e = static_cast<double>(reference[i]) - other[i];
        d += e * e;
        r += static_cast<double>(reference[i]) * reference[i];
    }
    return 10.0 * std::log10(std::max(d, 1e-300) / r);
}

// The same input through both paths, block by block; `between` runs before
// each block on both shifters.
template <typename Between>
void runBoth(PvShifterFrame& angles, PvShifterFrame& whole, const std::vector<float>& in, std::vector<float>& outAngles,
             std::vector<float>& outWhole, Between between)
{
    constexpr int kBlock = 256;
    outAngles.assign(in.size(), 0.0f);
    outWhole.assign(in.size(), 0.0f);
    for (size_t at = 0; at + kBlock <= in.size(); at += kBlock)
    {
        between(angles, at);
        between(whole, at);
        angles.process(in.data() + at, outAngles.data() + at, kBlock);
        whole.process(in.data() + at, outWhole.data() + at, kBlock);
    }
}

// The angle path's phases carry its polynomial atan2 and sin/cos (within
// 4e-7 rad) and the roundings of its phase sums, which drift by up to some
// 1e-5 rad a frame in the top bins: over a second the two paths part by
// about -75 dB of the level. -60 dB leaves room for that and is still far
// below any real fault: a lost or wrong phase offset gives 0 dB or more.
constexpr double kSameSoundDb = -60.0;
} // namespace

TEST(WholeHopPhase, SmootherSoundsAsOnTheAnglePath)
{
    PvSmoothAttack angles, whole;
    whole.setWholeHopSteps(true);
    for (PvSmoothAttack* s : {&angles, &whole})
    {
        s->setAttack(0.05f);
        s->setDecay(0.05f);
    }
    const auto in = chordOverNoise(44100);
    std::vector<float> a, w;
    runBoth(angles, whole, in, a, w, [](PvShifterFrame&, size_t) {});
    EXPECT_EQ(angles.wholeHopMultiple(), 0);
    EXPECT_EQ(whole.wholeHopMultiple(), 1);
    EXPECT_GT(signal_probe::rms(w.data() + w.size() / 2, static_cast<int>(w.size() / 2)), 0.05);
    EXPECT_LT(differenceDb(a, w, 0), kSameSoundDb);
}

TEST(WholeHopPhase, OctaveUpTakesWholeHopsOnceSettledAndLeavesThemToGlide)
{
    PvPitchShiftUp angles, whole;
    whole.setWholeHopSteps(true);
    const auto in = chordOverNoise(44100 * 3 / 2);
    struct Seen
    {
        int settledMultiple = -1, glidingMultiple = -1, backMultiple = -1;
    } seen;
    // +12 from the start, +7 after 0.5 s, +12 again after 0.75 s: whole hops of
    // one (0 semitones at the start), the angle path while gliding, whole hops
    // of two once settled, each hand-over carrying the phases across.
    auto script = [&](PvShifterFrame& s, size_t at) {
        const float semis = at < 22050 ? 12.0f : (at < 33075 ? 7.0f : 12.0f);
        s.setSemitone(semis);
        if (&s != &whole)
            return;
        if (at == 21760)
            seen.settledMultiple = whole.wholeHopMultiple();
        if (at == 22528)
            seen.glidingMultiple = whole.wholeHopMultiple();
        if (at + 512 > in.size())
            seen.backMultiple = whole.wholeHopMultiple();
    };
    std::vector<float> a, w;
    runBoth(angles, whole, in, a, w, script);
    EXPECT_EQ(seen.settledMultiple, 2);
    EXPECT_EQ(seen.glidingMultiple, 0);
    EXPECT_EQ(seen.backMultiple, 2);
    EXPECT_LT(differenceDb(a, w, 0), kSameSoundDb);
}

TEST(WholeHopPhase, SilentAndVanishingBinsStayFinite)
{
    PvPitchShiftUp up;
    PvSmoothAttack smoother;
    for (PvShifterFrame* s : {static_cast<PvShifterFrame*>(&up), static_cast<PvShifterFrame*>(&smoother)})
    {
        s->setWholeHopSteps(true);
        s->setSemitone(12.0f);
        std::vector<float> in(256, 0.0f), out(256, 1.0f);
        // Whose squares vanish in single precision: magnitudes of 0 with
        // spectra that are not quite 0.
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = (i % 3 == 0 ? 1e-30f : -1e-33f);
        for (int b = 0; b < 200; ++b)
        {
            s->process(in.data(), out.data(), 256);
            for (float v : out)
                ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 1e-4f) << v;
        }
        EXPECT_NE(s->wholeHopMultiple(), 0);
    }
    // With no magnitude there is nothing to resynthesise (the smoother's
    // envelope keeps a floor of 1e-6 and so a trace of sound).
    std::vector<float> silence(256, 0.0f), out(256, 1.0f);
    for (int b = 0; b < 50; ++b)
        up.process(silence.data(), out.data(), 256);
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
}
