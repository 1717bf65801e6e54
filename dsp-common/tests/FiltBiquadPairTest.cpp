// Two channels' cascades (and DC blockers) run side by side must give each
// channel exactly what its own sections give run one after another: every section count,
// differing designs per side, sections switched off on one side only, in
// place, one input shared by both sides, and blocks of changing length.
#include "DspTestSupport.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltBiquadCascade.h"
#include "Filters/FiltOnePole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

using dsptest::RateScope;

// Named, not anonymous: the test sources are built as unity files.
namespace biquadpair
{
constexpr int kMost = 9;
constexpr int kLength = 3000;
// Host-like block lengths, odd ones and a single sample among them; they sum to kLength.
constexpr int kBlocks[] = {1, 64, 333, 7, 512, 1131, 17, 935};

enum class Blocker
{
    None,
    Before, // a DC blocker before the sections
    After,  // a DC blocker after them
};

// The sections of one side: distinct peaks, shelves and a low-pass per side,
// so that each lane carries coefficients of its own.
struct Side
{
    std::array<FiltBiquad, kMost> sections;
    std::array<FiltBiquad*, kMost> chain{};

    void design(int count, float shift, unsigned offMask)
    {
        for (int s = 0; s < count; ++s)
        {
            const float f = (120.0f + shift) * static_cast<float>(s + 1);
            if (s % 3 == 2)
                sections[s].setLP(0.0f, 2000.0f + 300.0f * static_cast<float>(s) + shift, 0.7f);
            else if (s % 3 == 1)
                sections[s].setLS(4.0f - static_cast<float>(s), f, 2.0f);
            else
                sections[s].setPK(6.0f - 1.5f * static_cast<float>(s), f, 0.9f);
            chain[s] = (offMask >> s) & 1u ? nullptr : &sections[s];
        }
    }
    // The reference: each live section's own process in turn, with the
    // blocker's own block before or after them.
    void oneByOne(Blocker where, FiltOnePole* blocker, int count, const float* in, float* out, int n)
    {
        std::copy(in, in + n, out);
        if (where == Blocker::Before)
            blocker->DCBlockProcess(out, out, n);
        for (int s = 0; s < count; ++s)
            if (chain[s] != nullptr)
                chain[s]->process(out, out, n);
        if (where == Blocker::After)
            blocker->DCBlockProcess(out, out, n);
    }
};

enum class Wiring
{
    Apart,       // each side its own input and output
    InPlace,     // each side runs in place
    SharedInput, // one input into both sides
};

struct PairCase
{
    int count;
    unsigned offLeft, offRight; // sections left out per side (bit s: section s)
    Wiring wiring;
    Blocker blocker;
};

std::vector<PairCase> pairCases()
{
    std::vector<PairCase> cases;
    for (int count = 0; count <= kMost; ++count)
        for (Wiring w : {Wiring::Apart, Wiring::InPlace, Wiring::SharedInput})
            for (Blocker blocker : {Blocker::None, Blocker::Before, Blocker::After})
                cases.push_back({count, 0u, 0u, w, blocker});
    // Sections off: the same number on each side at other places, and
    // different numbers per side (the sides then run one after the other).
    cases.push_back({3, 0b001u, 0b100u, Wiring::Apart, Blocker::None});
    cases.push_back({6, 0b010010u, 0b000011u, Wiring::InPlace, Blocker::Before});
    cases.push_back({6, 0b010010u, 0b000011u, Wiring::InPlace, Blocker::After});
    cases.push_back({5, 0b00001u, 0u, Wiring::Apart, Blocker::None});
    cases.push_back({5, 0b00001u, 0u, Wiring::Apart, Blocker::After});
    cases.push_back({5, 0u, 0b11111u, Wiring::SharedInput, Blocker::Before});
    cases.push_back({5, 0u, 0b11111u, Wiring::SharedInput, Blocker::After});
    cases.push_back({3, 0b111u, 0b111u, Wiring::InPlace, Blocker::Before});
    cases.push_back({3, 0b111u, 0b111u, Wiring::InPlace, Blocker::After});
    cases.push_back({9, 0b100000001u, 0b000010000u, Wiring::SharedInput, Blocker::None});
    return cases;
}

std::string describe(const PairCase& c)
{
    return std::to_string(c.count) + " sections, off " + std::to_string(c.offLeft) + "/"
           + std::to_string(c.offRight) + ", wiring " + std::to_string(static_cast<int>(c.wiring))
           + (c.blocker == Blocker::Before ? ", blocker before" : "")
           + (c.blocker == Blocker::After ? ", blocker after" : "");
}
} // namespace biquadpair

using namespace biquadpair;

TEST(FiltBiquadPair, EachSideEqualsItsOwnCascadeToTheBit)
{
    for (float rate : {44100.0f, 96000.0f})
    {
        RateScope scope(rate);
        for (const PairCase& pc : pairCases())
        {
            Side pairL, pairR, soloL, soloR;
            pairL.design(pc.count, 0.0f, pc.offLeft);
            soloL.design(pc.count, 0.0f, pc.offLeft);
            pairR.design(pc.count, 37.0f, pc.offRight);
            soloR.design(pc.count, 37.0f, pc.offRight);
            FiltOnePole blockPairL, blockPairR, blockSoloL, blockSoloR;
            for (FiltOnePole* b : {&blockPairL, &blockSoloL})
                b->DCBlockSetFc(20.0f);
            for (FiltOnePole* b : {&blockPairR, &blockSoloR})
                b->DCBlockSetFc(35.0f);

            // Offsets give the blockers work; the sides differ unless they share the input.
            auto inL = dsptest::fullScaleNoise(kLength, 3);
            auto inR = dsptest::fullScaleNoise(kLength, 4);
            for (float& x : inL)
                x = 0.5f * x + 0.25f;
            if (pc.wiring == Wiring::SharedInput)
                inR = inL;
            std::vector<float> expectL(kLength), expectR(kLength), gotL(kLength), gotR(kLength);

            int at = 0;
            for (int block : kBlocks)
            {
                const float* xl = inL.data() + at;
                const float* xr = inR.data() + at;
                float* el = expectL.data() + at;
                float* er = expectR.data() + at;
                soloL.oneByOne(pc.blocker, &blockSoloL, pc.count, xl, el, block);
                soloR.oneByOne(pc.blocker, &blockSoloR, pc.count, xr, er, block);

                float* gl = gotL.data() + at;
                float* gr = gotR.data() + at;
                const float* srcL = xl;
                const float* srcR = xr;
                if (pc.wiring == Wiring::InPlace)
                {
                    std::copy(xl, xl + block, gl);
                    std::copy(xr, xr + block, gr);
                    srcL = gl;
                    srcR = gr;
                }
                else if (pc.wiring == Wiring::SharedInput)
                {
                    srcR = srcL; // the very same buffer on both sides
                }
                if (pc.blocker == Blocker::Before)
                    FiltBiquad::processCascadeAfterBlockerPair(blockPairL, blockPairR, pairL.chain.data(),
                                                               pairR.chain.data(), pc.count, srcL, srcR, gl, gr,
                                                               block);
                else if (pc.blocker == Blocker::After)
                    FiltBiquad::processCascadeBeforeBlockerPair(pairL.chain.data(), pairR.chain.data(), pc.count,
                                                                blockPairL, blockPairR, srcL, srcR, gl, gr, block);
                else
                    FiltBiquad::processCascadePair(pairL.chain.data(), pairR.chain.data(), pc.count, srcL, srcR, gl,
                                                   gr, block);
                at += block;
            }
            ASSERT_EQ(at, kLength);
            for (int i = 0; i < kLength; ++i)
            {
                ASSERT_EQ(expectL[i], gotL[i]) << describe(pc) << ", rate " << rate << ", left sample " << i;
                ASSERT_EQ(expectR[i], gotR[i]) << describe(pc) << ", rate " << rate << ", right sample " << i;
            }
            // The histories carried on are the single runs' too.
            for (int s = 0; s < pc.count; ++s)
            {
                const float probe[1] = {0.125f};
                float a = 0.0f, b = 0.0f;
                pairR.sections[s].process(probe, &a, 1);
                soloR.sections[s].process(probe, &b, 1);
                ASSERT_EQ(a, b) << describe(pc) << ", right section " << s;
            }
            EXPECT_EQ(blockPairL.state(), blockSoloL.state()) << describe(pc);
            EXPECT_EQ(blockPairR.state(), blockSoloR.state()) << describe(pc);
        }
    }
}

// A non-finite sample on one side stays on that side: the other side's
// samples and histories are those of its own run.
TEST(FiltBiquadPair, NonFiniteSampleStaysOnItsSide)
{
    RateScope scope(48000.0f);
    Side pairL, pairR, soloR;
    pairL.design(5, 0.0f, 0u);
    pairR.design(5, 11.0f, 0u);
    soloR.design(5, 11.0f, 0u);
    auto inL = dsptest::fullScaleNoise(256, 8);
    const auto inR = dsptest::fullScaleNoise(256, 9);
    inL[100] = std::numeric_limits<float>::infinity();
    std::vector<float> gotL(256), gotR(256), expectR(256);
    FiltBiquad::processCascadePair(pairL.chain.data(), pairR.chain.data(), 5, inL.data(), inR.data(), gotL.data(),
                                   gotR.data(), 256);
    FiltBiquad::processCascade(soloR.chain.data(), 5, inR.data(), expectR.data(), 256);
    EXPECT_EQ(gotR, expectR);
    EXPECT_FALSE(pairL.sections[0].stateIsFinite());
    for (int s = 0; s < 5; ++s)
        EXPECT_TRUE(pairR.sections[s].stateIsFinite()) << s;
}

TEST(FiltOnePolePair, DcBlockersSideBySideEqualTheirOwnRuns)
{
    RateScope scope(44100.0f);
    FiltOnePole pairA, pairB, soloA, soloB;
    pairA.DCBlockSetFc(20.0f);
    soloA.DCBlockSetFc(20.0f);
    pairB.DCBlockSetFc(5.0f);
    soloB.DCBlockSetFc(5.0f);
    auto in = dsptest::fullScaleNoise(kLength, 21);
    for (float& x : in)
        x += 0.4f;
    std::vector<float> expectA(kLength), expectB(kLength), gotA(kLength), gotB(kLength);
    int at = 0;
    for (int block : kBlocks)
    {
        soloA.DCBlockProcess(in.data() + at, expectA.data() + at, block);
        soloB.DCBlockProcess(in.data() + at, expectB.data() + at, block);
        // One input shared by both sides, then (every other block) each side in place.
        if (block % 2 == 0)
        {
            FiltOnePole::DCBlockProcessPair(pairA, pairB, in.data() + at, in.data() + at, gotA.data() + at,
                                            gotB.data() + at, block);
        }
        else
        {
            std::copy(in.begin() + at, in.begin() + at + block, gotA.begin() + at);
            std::copy(in.begin() + at, in.begin() + at + block, gotB.begin() + at);
            FiltOnePole::DCBlockProcessPair(pairA, pairB, gotA.data() + at, gotB.data() + at, gotA.data() + at,
                                            gotB.data() + at, block);
        }
        at += block;
    }
    EXPECT_EQ(gotA, expectA);
    EXPECT_EQ(gotB, expectB);
}

namespace biquadpair
{
// A step with a state of its own (a gliding gain), as a caller takes into a pass.
struct GainGlide
{
    float gain, target;
    float step(float x)
    {
        gain += 0.01f * (target - gain);
        return x * gain;
    }
};

struct GainGlidePair
{
    GainGlide left, right;
    void step(float l, float r, float& outL, float& outR)
    {
        outL = left.step(l);
        outR = right.step(r);
    }
};
} // namespace biquadpair

// A caller's own step taken into the first pass: the same samples to the bit
// as the step over the block and then each section's own process, for one
// channel and for two (also with different numbers of live sections per side).
TEST(FiltBiquadPair, CallersStepBeforeTheSectionsEqualsTheStepThenTheSections)
{
    RateScope scope(96000.0f);
    struct StepCase
    {
        int count;
        unsigned offLeft, offRight;
    };
    for (const StepCase& sc : {StepCase{0, 0u, 0u}, StepCase{1, 0u, 0u}, StepCase{2, 0u, 0u}, StepCase{5, 0u, 0u},
                               StepCase{9, 0u, 0u}, StepCase{4, 0b0010u, 0u}})
    {
        Side fusedL, fusedR, monoL, soloL, soloR;
        fusedL.design(sc.count, 0.0f, sc.offLeft);
        monoL.design(sc.count, 0.0f, sc.offLeft);
        soloL.design(sc.count, 0.0f, sc.offLeft);
        fusedR.design(sc.count, 23.0f, sc.offRight);
        soloR.design(sc.count, 23.0f, sc.offRight);
        GainGlidePair fused{{0.2f, 1.0f}, {0.9f, 0.1f}};
        GainGlide mono{0.2f, 1.0f};
        GainGlidePair solo = fused;
        const auto inL = dsptest::fullScaleNoise(kLength, 5);
        const auto inR = dsptest::fullScaleNoise(kLength, 6);
        std::vector<float> expectL(kLength), expectR(kLength), gotL(inL), gotR(inR), gotMono(kLength);
        int at = 0;
        for (int block : kBlocks)
        {
            for (int i = at; i < at + block; ++i)
                solo.step(inL[i], inR[i], expectL[i], expectR[i]);
            soloL.oneByOne(Blocker::None, nullptr, sc.count, expectL.data() + at, expectL.data() + at, block);
            soloR.oneByOne(Blocker::None, nullptr, sc.count, expectR.data() + at, expectR.data() + at, block);
            // The pair in place, the single channel from the input.
            FiltBiquad::processCascadePairAfter(fused, fusedL.chain.data(), fusedR.chain.data(), sc.count,
                                                gotL.data() + at, gotR.data() + at, gotL.data() + at,
                                                gotR.data() + at, block);
            FiltBiquad::processCascadeAfter(mono, monoL.chain.data(), sc.count, inL.data() + at, gotMono.data() + at,
                                            block);
            at += block;
        }
        EXPECT_EQ(gotL, expectL) << sc.count << " sections";
        EXPECT_EQ(gotR, expectR) << sc.count << " sections";
        EXPECT_EQ(gotMono, expectL) << sc.count << " sections";
        EXPECT_EQ(fused.left.gain, solo.left.gain);
        EXPECT_EQ(fused.right.gain, solo.right.gain);
    }
}
