// The microphone models: the two-microphone cabinets' voicings and position
// filters, and the legacy microphone's sections.
#include "CabTestSupport.h"
#include "ampLib/MicSim.h"
#include "ampLib/mivoAmp2MicSim.h"
#include "Core/DesignHandover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using cabtest::RateScope;

namespace
{
std::vector<float> runMic(mivoAmp2MicSim& mic, const std::vector<float>& in)
{
    std::vector<float> out(in.size());
    mic.process(in.data(), out.data(), static_cast<int>(in.size()));
    return out;
}
} // namespace

TEST(mivoAmp2MicSim, SM57AtTheCentreAtThirtyPercentDistanceIsExact)
{
    for (float fs : {22050.0f, 44100.0f, 96000.0f})
    {
        RateScope rate(fs);
        mivoAmp2MicSim mic;
        mic.setType(1);
        mic.setPosition(0.5f, 0.5f, 0.3f);
        const auto in = cabtest::noise(2000);
        EXPECT_EQ(runMic(mic, in), in) << fs;
    }
}

TEST(mivoAmp2MicSim, PlacementGains)
{
    // Proximity falls linearly from +6 dB touching to 0 dB at 0.3.
    for (float d : {0.0f, 0.075f, 0.15f, 0.225f})
        EXPECT_NEAR(micPlacementGains(0.5f, 0.5f, d).proximityDb, 6.0f * (1.0f - d / 0.3f), 1e-5f) << d;
    EXPECT_EQ(micPlacementGains(0.5f, 0.5f, 0.3f).distanceDb, 0.0f);
    EXPECT_NEAR(micPlacementGains(0.5f, 0.5f, 1.0f).distanceDb, -12.01f, 0.01f);
    // Any place at or beyond the edge gives the edge gains.
    const float edge[5] = {0.9f, 1.8f, 4.8f, 8.4f, -21.3f};
    for (auto place : {std::pair{0.0f, 0.0f}, std::pair{1.0f, 0.5f}, std::pair{0.5f, 0.0f}})
    {
        const auto g = micPlacementGains(place.first, place.second, 0.3f);
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(g.k[i], edge[i], 1e-4f) << place.first << "," << place.second << " k" << i + 1;
    }
    const auto centre = micPlacementGains(0.5f, 0.5f, 0.3f);
    for (float k : centre.k)
        EXPECT_EQ(k, 0.0f);
}

TEST(mivoAmp2MicSim, ProximityPeakCloseUp)
{
    RateScope rate(44100.0f);
    mivoAmp2MicSim mic;
    mic.setType(1);
    mic.setPosition(0.5f, 0.5f, 0.0f);
    const auto h = runMic(mic, cabtest::impulse(16384));
    EXPECT_NEAR(cabtest::magnitudeDb(h, 135, 44100), 6.0, 0.05);
    EXPECT_NEAR(cabtest::magnitudeDb(h, 5000, 44100), 0.0, 0.05);
}

TEST(mivoAmp2MicSim, VoicingsOfTheOtherMicrophones)
{
    RateScope rate(44100.0f);
    struct Case
    {
        unsigned type;
        double freq;
        double expectedDb; // gain 0.8 (-1.94 dB) and the voicing at that frequency
        const wchar_t* name;
    };
    const Case cases[] = {
        {2, 40, -1.94 + 4.0, L"MD421"}, // low shelf +4 dB
        {3, 30, -1.94 + 5.0, L"R121"},  // two low shelves, +2 and +3 dB
        {4, 30, -1.94 + 2.0, L"C414B"}, // low shelf +2 dB
        {0, 1000, 0.0, L"Bypass"},
    };
    for (const Case& c : cases)
    {
        mivoAmp2MicSim mic;
        mic.setType(c.type);
        mic.setPosition(0.5f, 0.5f, 0.3f);
        const auto h = runMic(mic, cabtest::impulse(32768));
        EXPECT_NEAR(cabtest::magnitudeDb(h, c.freq, 44100), c.expectedDb, 0.25) << c.type;
        EXPECT_STREQ(mic.getName(), c.name);
    }
}

TEST(mivoAmp2MicSim, TypeBeyondTheListKeepsTheVoicing)
{
    RateScope rate(44100.0f);
    mivoAmp2MicSim a, b;
    for (auto* m : {&a, &b})
    {
        m->setType(3);
        m->setPosition(0.5f, 0.5f, 0.3f);
    }
    b.setType(9);
    EXPECT_EQ(b.getType(), 9u);
    const auto in = cabtest::noise(1000);
    EXPECT_EQ(runMic(a, in), runMic(b, in));
}

// Two microphones filtered side by side give each one's own samples to the
// bit: one signal into both (the cabinet), or each in place (the Celestion
// cabinet), types with equal and with different section counts, and a type
// and position change while playing.
TEST(mivoAmp2MicSim, PairGivesEachMicrophonesOwnSamples)
{
    struct Case
    {
        unsigned typeA, typeB, laterB;
        bool sharedInput;
    };
    const Case cases[] = {
        {3, 4, 2, true}, {1, 2, 4, true}, {2, 0, 3, false}, {4, 3, 1, false},
    };
    const int blocks[] = {1, 64, 7, 512, 333, 2, 1024, 31};
    for (float fs : {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f})
        for (const Case& c : cases)
        {
            RateScope rate(fs);
            mivoAmp2MicSim pairA, pairB, soloA, soloB;
            for (auto* m : {&pairA, &soloA})
            {
                m->setType(c.typeA);
                m->setPosition(0.2f, 0.9f, 0.1f);
            }
            for (auto* m : {&pairB, &soloB})
            {
                m->setType(c.typeB);
                m->setPosition(0.7f, 0.3f, 0.6f);
            }
            const auto a = cabtest::noise(4000);
            const auto b = c.sharedInput ? a : cabtest::noise(4000, 19);
            std::vector<float> pairOutA(a.size()), pairOutB(a.size()), soloOutA(a.size()), soloOutB(a.size());
            int at = 0;
            for (int k = 0; at < static_cast<int>(a.size()); ++k)
            {
                if (k == 4)
                    for (auto* m : {&pairB, &soloB})
                    {
                        m->setType(c.laterB);
                        m->setPosition(0.1f, 0.1f, 0.9f);
                    }
                const int n = std::min(blocks[k % 8], static_cast<int>(a.size()) - at);
                soloA.process(a.data() + at, soloOutA.data() + at, n);
                soloB.process(b.data() + at, soloOutB.data() + at, n);
                if (c.sharedInput)
                {
                    mivoAmp2MicSim::processPair(pairA, pairB, a.data() + at, a.data() + at, pairOutA.data() + at,
                                                pairOutB.data() + at, n);
                }
                else
                {
                    std::copy(a.begin() + at, a.begin() + at + n, pairOutA.begin() + at);
                    std::copy(b.begin() + at, b.begin() + at + n, pairOutB.begin() + at);
                    mivoAmp2MicSim::processPair(pairA, pairB, pairOutA.data() + at, pairOutB.data() + at,
                                                pairOutA.data() + at, pairOutB.data() + at, n);
                }
                at += n;
            }
            EXPECT_EQ(pairOutA, soloOutA) << fs << " types " << c.typeA << "/" << c.typeB;
            EXPECT_EQ(pairOutB, soloOutB) << fs << " types " << c.typeA << "/" << c.typeB;
        }
}

TEST(MicSim, TypesSetTheirSections)
{
    RateScope rate(44100.0f);
    MicSim mic;
    EXPECT_EQ(mic.activeSections(), 0);
    mic.setType(6);
    EXPECT_EQ(mic.getName(), L"SM57");
    EXPECT_EQ(mic.activeSections(), 3);
    mic.setType(1);
    EXPECT_EQ(mic.getName(), L"C 414B");
    EXPECT_EQ(mic.activeSections(), 3);
    mic.setType(0);
    EXPECT_EQ(mic.getName(), L"bypass");
    EXPECT_EQ(mic.activeSections(), 0);
    mic.setType(6);
    mic.setType(3); // only stored
    EXPECT_EQ(mic.getType(), 3);
    EXPECT_EQ(mic.activeSections(), 3);
    mic.setBiquadNum(9); // the axis section is never run
    EXPECT_EQ(mic.activeSections(), 4);
}

TEST(MicSim, SM57SectionsShapeTheSignal)
{
    RateScope rate(44100.0f);
    MicSim mic;
    mic.setType(6);
    auto h = cabtest::impulse(16384);
    mic.runSections(h.data(), static_cast<int>(h.size()));
    // +2.25 dB at 2.5 kHz; the wide 135 Hz peak adds a few tenths there.
    EXPECT_NEAR(cabtest::magnitudeDb(h, 2500, 44100), 2.25, 0.6);
    EXPECT_GT(cabtest::magnitudeDb(h, 135, 44100), 3.0);
    EXPECT_LT(cabtest::magnitudeDb(h, 20, 44100), -15.0);

    mic.setType(0);
    auto passed = cabtest::noise(500);
    const auto copy = passed;
    mic.runSections(passed.data(), 500);
    EXPECT_EQ(passed, copy);
}

namespace
{
// A microphone type's voicing sections and the dynamic microphone's seven
// placement sections, every one of them (0 dB ones too), each run on its own
// over the block, then the type's gain: the chain one section at a time.
struct FullPlacementCascade
{
    FiltBiquad voicing[4];
    int voicingCount = 0;
    float gain = 1.0f;
    FiltBiquad sections[7];

    void setType(unsigned type, float rate)
    {
        BiquadCoeffs c[4];
        switch (type)
        {
        case 2:
            c[0] = biquad::lowShelf(4.0f, 250.0f, 4.0f, rate);
            c[1] = biquad::peak(3.0f, 3800.0f, 4.0f, rate);
            c[2] = biquad::peak(-3.0f, 6000.0f, 4.0f, rate);
            voicingCount = 3;
            break;
        case 3:
            c[0] = biquad::lowShelf(2.0f, 100.0f, 4.0f, rate);
            c[1] = biquad::lowShelf(3.0f, 300.0f, 4.0f, rate);
            c[2] = biquad::highShelf(-3.0f, 3000.0f, 8.0f, rate);
            c[3] = biquad::highShelf(-3.0f, 4000.0f, 4.0f, rate);
            voicingCount = 4;
            break;
        case 4:
            c[0] = biquad::lowShelf(2.0f, 100.0f, 4.0f, rate);
            c[1] = biquad::highShelf(-1.0f, 1000.0f, 4.0f, rate);
            c[2] = biquad::peak(-3.0f, 6000.0f, 1.5f, rate);
            c[3] = biquad::highShelf(0.0f, 6000.0f, 8.0f, rate);
            voicingCount = 4;
            break;
        default: voicingCount = 0; break;
        }
        gain = voicingCount > 0 ? 0.8f : 1.0f;
        for (int i = 0; i < voicingCount; ++i)
            loadCoeffs(voicing[i], c[i]);
    }
    void place(float x, float y, float d, float rate)
    {
        const MicPlacementGains g = micPlacementGains(x, y, d);
        const BiquadCoeffs c[7] = {
            biquad::lowShelf(g.k[0], 1500.0f, 4.0f, rate),     biquad::peak(g.k[1], 400.0f, 0.7f, rate),
            biquad::peak(g.k[2], 2400.0f, 2.0f, rate),         biquad::peak(g.k[3], 3800.0f, 5.0f, rate),
            biquad::highShelf(g.k[4], 4000.0f, 4.0f, rate),    biquad::lowShelf(g.distanceDb, 1500.0f, 8.0f, rate),
            biquad::peak(g.proximityDb, 135.0f, 0.7f, rate),
        };
        for (int i = 0; i < 7; ++i)
            loadCoeffs(sections[i], c[i]);
    }
    void process(const float* in, float* out, int n)
    {
        const float* from = in;
        for (int i = 0; i < voicingCount; ++i, from = out)
            voicing[i].process(from, out, n);
        for (auto& s : sections)
        {
            s.process(from, out, n);
            from = out;
        }
        for (int i = 0; i < n; ++i)
            out[i] = out[i] * gain;
    }
    void reset()
    {
        for (auto& s : voicing)
            s.reset();
        for (auto& s : sections)
            s.reset();
    }
};
} // namespace

// Placement sections at 0 dB are left out while their history is silent, and
// the live ones run in as few passes as the cascade makes: the same samples
// to the bit as every section one at a time, alone and side by side (the two
// sides of other types and places, so their live sections differ in number or
// match), while the microphone moves between places where different sections
// are flat (close up, further away, the centre, all flat at the centre at
// 30 %), across a reset, at every rate and with changing block lengths.
TEST(mivoAmp2MicSim, FlatSectionsLeftOutChangeNoSample)
{
    struct Place
    {
        float x, y, d;
    };
    const Place places[] = {{0.2f, 0.5f, 0.1f}, {0.5f, 0.5f, 0.05f}, {0.5f, 0.5f, 0.3f}, {0.9f, 0.1f, 0.8f},
                            {0.5f, 0.5f, 0.6f}, {0.2f, 0.5f, 0.1f}};
    const int blocks[] = {512, 1, 64, 7, 1024, 333, 2, 31};
    // Type of the solo microphone and the pair's left side, type of the right side.
    const unsigned types[][2] = {{0u, 0u}, {1u, 1u}, {2u, 2u}, {3u, 4u}, {4u, 1u}, {1u, 3u}};
    for (float fs : {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f})
        for (const auto& pairTypes : types)
        {
            const unsigned type = pairTypes[0], rightType = pairTypes[1];
            RateScope rate(fs);
            mivoAmp2MicSim solo, left, right;
            FullPlacementCascade reference[2];
            const auto a = cabtest::noise(12000);
            const auto b = cabtest::noise(12000, 23);
            std::vector<float> soloOut(a.size()), leftOut(a.size()), rightOut(a.size()), refA(a.size()),
                refB(a.size());
            int at = 0;
            for (int k = 0; at < static_cast<int>(a.size()); ++k)
            {
                if (k % 5 == 0)
                {
                    // Each side of the pair one place apart, so their flat
                    // sections differ.
                    const Place& p = places[(k / 5) % 6];
                    const Place& q = places[(k / 5 + 1) % 6];
                    for (auto* m : {&solo, &left})
                    {
                        m->setType(type);
                        m->setPosition(p.x, p.y, p.d);
                    }
                    right.setType(rightType);
                    right.setPosition(q.x, q.y, q.d);
                    reference[0].setType(type, fs);
                    reference[1].setType(rightType, fs);
                    reference[0].place(p.x, p.y, p.d, fs);
                    reference[1].place(q.x, q.y, q.d, fs);
                }
                if (k == 23)
                {
                    for (auto* m : {&solo, &left, &right})
                        m->reset();
                    for (auto& r : reference)
                        r.reset();
                }
                const int n = std::min(blocks[k % 8], static_cast<int>(a.size()) - at);
                solo.process(a.data() + at, soloOut.data() + at, n);
                mivoAmp2MicSim::processPair(left, right, a.data() + at, b.data() + at, leftOut.data() + at,
                                            rightOut.data() + at, n);
                reference[0].process(a.data() + at, refA.data() + at, n);
                reference[1].process(b.data() + at, refB.data() + at, n);
                at += n;
            }
            EXPECT_EQ(soloOut, refA) << fs << " Hz, type " << type;
            EXPECT_EQ(leftOut, refA) << fs << " Hz, type " << type;
            EXPECT_EQ(rightOut, refB) << fs << " Hz, types " << type << ", " << rightType;
        }
}
