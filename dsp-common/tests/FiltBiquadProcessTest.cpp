// Running a second-order section: pass-through when fresh, the per-sample and
// block paths, in-place use, and history carried across block-length changes.
#include "DspTestSupport.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using dsptest::RateScope;

namespace
{
std::vector<float> ramp(int n)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = static_cast<float>((i * 37) % 101) / 50.0f - 1.0f;
    return v;
}
} // namespace

TEST(FiltBiquadProcess, FreshFilterPassesTheInputOnBothPaths)
{
    FiltBiquad f;
    const auto in = ramp(64);
    std::vector<float> a(64), b(64);
    f.process(in.data(), a.data(), 64);
    f.vDSP_process(in.data(), b.data(), 64);
    EXPECT_EQ(a, in);
    EXPECT_EQ(b, in);
}

TEST(FiltBiquadProcess, PerSampleAndBlockPathsAgree)
{
    RateScope rate(48000.0f);
    FiltBiquad perSample, block;
    perSample.setPK(9.0f, 2500.0f, 1.5f);
    block.setPK(9.0f, 2500.0f, 1.5f);
    const auto in = ramp(512);
    std::vector<float> a(512), b(512);
    perSample.process(in.data(), a.data(), 512);
    block.vDSP_process(in.data(), b.data(), 512);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-5f) << i; // double state versus float recursion
}

TEST(FiltBiquadProcess, TickIsOneSampleOfProcess)
{
    FiltBiquad a, b;
    a.setLP(0.0f, 1200.0f, 0.7f);
    b.setLP(0.0f, 1200.0f, 0.7f);
    const auto in = ramp(100);
    std::vector<float> out(100);
    a.process(in.data(), out.data(), 100);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(b.tick(in[i]), out[i]) << i;
}

TEST(FiltBiquadProcess, InPlaceEqualsOutOfPlace)
{
    FiltBiquad a, b, c, d;
    for (FiltBiquad* f : {&a, &b, &c, &d})
        f->setHS(6.0f, 3000.0f, 2.0f);
    auto in = ramp(300);
    std::vector<float> out(300), blockOut(300);
    a.process(in.data(), out.data(), 300);
    c.vDSP_process(in.data(), blockOut.data(), 300);
    auto inPlace = in, blockInPlace = in;
    b.process(inPlace.data(), inPlace.data(), 300);
    d.vDSP_process(blockInPlace.data(), blockInPlace.data(), 300);
    EXPECT_EQ(inPlace, out);
    EXPECT_EQ(blockInPlace, blockOut);
}

TEST(FiltBiquadProcess, BlockPathKeepsItsHistoryAcrossBlockLengthChanges)
{
    FiltBiquad whole, pieces;
    whole.setHP(0.0f, 150.0f, 0.7f);
    pieces.setHP(0.0f, 150.0f, 0.7f);
    const auto in = ramp(338);
    std::vector<float> expected(338), got(338);
    whole.vDSP_process(in.data(), expected.data(), 338);
    int at = 0;
    for (int n : {100, 37, 1, 200})
    {
        pieces.vDSP_process(in.data() + at, got.data() + at, n);
        at += n;
    }
    EXPECT_EQ(got, expected); // same recursion, same arithmetic
}

TEST(FiltBiquadProcess, ResetClearsTheStateAndResetToPassThroughTheCoefficients)
{
    FiltBiquad f;
    f.setLP(0.0f, 500.0f, 0.7f);
    const auto in = ramp(50);
    std::vector<float> first(50), second(50);
    f.process(in.data(), first.data(), 50);
    f.reset();
    f.process(in.data(), second.data(), 50);
    EXPECT_EQ(first, second);

    f.setFixPK(1000.0f, 1.0f);
    f.setFixPKGain(10.0f);
    f.resetToPassThrough();
    EXPECT_EQ(f.coeffs().b0, 1.0f);
    EXPECT_EQ(f.coeffs().a1, 0.0f);
    EXPECT_EQ(f.fixedPeakGainDb(), 0.0f);
    std::vector<float> out(50);
    f.vDSP_process(in.data(), out.data(), 50);
    EXPECT_EQ(out, in);
}

TEST(FiltBiquadProcess, SectionsAboveHalfTheRateStayBoundedAtLowRates)
{
    // A 16 kHz high-shelf voicing at 22.05 kHz would be unstable if designed as asked.
    RateScope rate(22050.0f);
    FiltBiquad f;
    f.setHS(-16.0f, 16000.0f, 2.5f);
    f.setLP(0.0f, 12000.0f, 0.7f);
    const auto in = dsptest::sine(22050, 1000.0, 22050.0);
    std::vector<float> out(in.size());
    f.process(in.data(), out.data(), static_cast<int>(in.size()));
    for (float y : out)
        ASSERT_LT(std::fabs(y), 4.0f);
}

// The fused cascade is a faster way to run sections one after another: it
// must give the same samples to the bit as each section's own process in
// turn, at every rate, for every number of sections per pass and several
// passes, with a section skipped, in place, and across blocks of changing
// length (shorter and longer than a pass's sections).
TEST(FiltBiquadProcess, CascadeEqualsSectionsOneAfterAnother)
{
    constexpr int kMost = 19;
    constexpr int kSkipped = 5;
    for (float rate : dsptest::kSixRates)
    {
        RateScope scope(rate);
        for (int count = 1; count <= kMost; ++count)
        {
            FiltBiquad fused[kMost], oneByOne[kMost];
            FiltBiquad* chain[kMost];
            for (int s = 0; s < count; ++s)
            {
                const float f = 60.0f * static_cast<float>(s + 1) * static_cast<float>(s + 1);
                for (FiltBiquad* f2 : {&fused[s], &oneByOne[s]})
                {
                    if (s % 3 == 0)
                        f2->setLS(4.0f - static_cast<float>(s), f, 4.0f);
                    else if (s % 3 == 1)
                        f2->setPK(6.0f - static_cast<float>(s), f, 0.7f + 0.3f * static_cast<float>(s));
                    else
                        f2->setHS(-3.0f, f, 2.0f);
                }
                chain[s] = s == kSkipped ? nullptr : &fused[s];
            }
            const auto in = ramp(4096);
            std::vector<float> expected(in.size()), got(in.size());
            int at = 0;
            for (int block : {1, 7, 64, 3, 333, 512, 1, 1024, 2151})
            {
                const float* x = in.data() + at;
                float* e = expected.data() + at;
                std::copy(x, x + block, e);
                for (int s = 0; s < count; ++s)
                    if (s != kSkipped)
                        oneByOne[s].process(e, e, block);
                float* g = got.data() + at;
                if (block == 64 || block == 3)
                {
                    std::copy(x, x + block, g); // in place
                    FiltBiquad::processCascade(chain, count, g, g, block);
                }
                else
                {
                    FiltBiquad::processCascade(chain, count, x, g, block);
                }
                at += block;
            }
            ASSERT_EQ(at, 4096);
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(expected[i], got[i]) << "rate " << rate << ", " << count << " sections, sample " << i;
        }
    }
}

TEST(FiltBiquadProcess, CascadeOfNothingCopies)
{
    const auto in = ramp(40);
    std::vector<float> out(40, 9.0f);
    FiltBiquad* none[2] = {nullptr, nullptr};
    FiltBiquad::processCascade(none, 2, in.data(), out.data(), 40);
    EXPECT_EQ(out, in);
}

// A DC blocker taken into the cascade's first pass (or its last): the same
// samples to the bit as the blocker's own block and the sections' own process
// in turn, for every number of sections (none at all, one pass, several
// passes), in place and not, across blocks of changing length; the blocker
// keeps its history either way.
TEST(FiltBiquadProcess, CascadeWithBlockerEqualsBlockerAndSectionsApart)
{
    RateScope scope(48000.0f);
    for (bool blockerLast : {false, true})
        for (int count : {0, 1, 3, 4, 6, 9})
        {
            constexpr int kMost = 9;
            FiltBiquad fused[kMost], separate[kMost];
            FiltOnePole fusedBlocker, separateBlocker;
            fusedBlocker.DCBlockSetFc(20.0f);
            separateBlocker.DCBlockSetFc(20.0f);
            FiltBiquad* fusedChain[kMost];
            for (int s = 0; s < count; ++s)
            {
                fused[s].setPK(5.0f - 2.0f * static_cast<float>(s), 150.0f * static_cast<float>(s + 1), 0.8f);
                separate[s].setPK(5.0f - 2.0f * static_cast<float>(s), 150.0f * static_cast<float>(s + 1), 0.8f);
                fusedChain[s] = &fused[s];
            }
            // A signal riding on an offset, so that the blocker has work to do.
            auto in = ramp(2048);
            for (float& x : in)
                x += 0.3f;
            std::vector<float> expected(in.size()), got(in.size());
            int at = 0;
            for (int block : {1, 64, 333, 7, 512, 1131})
            {
                const float* x = in.data() + at;
                float* e = expected.data() + at;
                std::copy(x, x + block, e);
                if (!blockerLast)
                    separateBlocker.DCBlockProcess(e, e, block);
                for (int s = 0; s < count; ++s)
                    separate[s].process(e, e, block);
                if (blockerLast)
                    separateBlocker.DCBlockProcess(e, e, block);
                float* g = got.data() + at;
                const float* src = x;
                if (block == 64)
                {
                    std::copy(x, x + block, g); // in place
                    src = g;
                }
                if (blockerLast)
                    FiltBiquad::processCascadeBeforeBlocker(fusedChain, count, fusedBlocker, src, g, block);
                else
                    FiltBiquad::processCascadeAfterBlocker(fusedBlocker, fusedChain, count, src, g, block);
                at += block;
            }
            ASSERT_EQ(at, 2048);
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(expected[i], got[i])
                    << count << " sections, blocker " << (blockerLast ? "last" : "first") << ", sample " << i;
            EXPECT_EQ(fusedBlocker.state(), separateBlocker.state());
        }
}

// The block path's chain in one pass equals vDSP_process on each section in
// turn, to the bit, block after block (carried histories, lengths down to one
// sample, shorter than the chain), for chains of one group of lanes, of
// several, and longer than one pass takes; out apart from in and in place.
TEST(FiltBiquadProcess, BlockChainInOnePassEqualsTheSectionsInTurn)
{
    RateScope rate(44100.0f);
    const int counts[] = {1, 3, 8, 9, 30, 40};
    const int lengths[] = {256, 256, 1, 2, 5, 5, 100, 33, 1};
    for (int count : counts)
        for (bool inPlace : {true, false})
        {
            std::vector<FiltBiquad> inTurn(static_cast<size_t>(count)), chained(static_cast<size_t>(count));
            for (int k = 0; k < count; ++k)
                for (auto* f : {&inTurn[static_cast<size_t>(k)], &chained[static_cast<size_t>(k)]})
                {
                    const float hz = 100.0f * static_cast<float>(k + 1);
                    if (k % 3 == 0)
                        f->setPK(6.0f - static_cast<float>(k), hz, 0.8f);
                    else if (k % 3 == 1)
                        f->setLS(-4.0f, hz, 1.0f);
                    else
                        f->setHP(0.0f, hz, 0.7f);
                }
            std::vector<FiltBiquad*> chain;
            for (auto& f : chained)
                chain.push_back(&f);
            int seed = 0;
            for (int n : lengths)
            {
                std::vector<float> in = ramp(n + seed), expected(in.begin() + seed, in.end());
                in.erase(in.begin(), in.begin() + seed);
                seed += 7;
                for (auto& f : inTurn)
                    f.vDSP_process(expected.data(), expected.data(), n);
                std::vector<float> actual = in;
                FiltBiquad::vDSP_processChain(chain.data(), count, in.data(), inPlace ? in.data() : actual.data(), n);
                if (inPlace)
                    actual = in;
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(std::memcmp(&expected[static_cast<size_t>(i)], &actual[static_cast<size_t>(i)], sizeof(float)),
                              0)
                        << count << " sections, block of " << n << ", sample " << i;
            }
        }
}
