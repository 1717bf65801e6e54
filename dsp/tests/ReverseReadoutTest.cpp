#include "Common/ReverseReadout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace reverse_readout_test
{
// A line whose every sample holds its own index, read with a ramp of N steps.
struct Rig
{
    explicit Rig(int length, int n) : ring(static_cast<size_t>(length)), ramp(static_cast<size_t>(n))
    {
        for (int p = 0; p < length; ++p)
            ring[static_cast<size_t>(p)] = static_cast<float>(p);
        for (int m = 0; m < n; ++m)
            ramp[static_cast<size_t>(m)] = static_cast<float>(m) / static_cast<float>(n);
    }

    int length() const { return static_cast<int>(ring.size()); }
    int rampLength() const { return static_cast<int>(ramp.size()); }
    // One sample with the writer at `newest`.
    float step(int newest, float delay)
    {
        return reader.next(ring.data(), length(), newest, delay, ramp.data(), rampLength());
    }
    int readerBehind(int newest) const
    {
        const int d = newest - reader.readerPosition();
        return d < 0 ? d + length() : d;
    }

    std::vector<float> ring;
    std::vector<float> ramp;
    ReverseReadout reader;
};

TEST(ReverseReadout, SegmentFadesFromOldReaderToNewestSample)
{
    constexpr int kN = 132;
    Rig rig(20000, kN);
    int newest = 0;
    float y = 0.0f;
    int oldAt = -1;
    // Walk until a new segment starts.
    for (; newest < 20000; ++newest)
    {
        oldAt = rig.reader.readerPosition();
        y = rig.step(newest, 1000.0f);
        if (rig.reader.fading())
            break;
    }
    ASSERT_TRUE(rig.reader.fading());
    const int start = newest;
    // Tolerance: products of small whole numbers and k/N, a float rounding of each.
    const float n = static_cast<float>(kN);
    EXPECT_NEAR(y, static_cast<float>(oldAt) * (n - 1.0f) / n, 1e-3f) << "old weighted (N-1)/N, new by 0";
    float last = 0.0f;
    for (int m = 1; m < kN; ++m)
    {
        oldAt = rig.reader.readerPosition();
        last = rig.step(++newest, 1000.0f);
    }
    // The N-th sample: the old reader by 0, the new one (from the segment's newest sample back) by (N-1)/N.
    EXPECT_NEAR(last, static_cast<float>(start - (kN - 1)) * (n - 1.0f) / n, 1e-2f);
    EXPECT_FALSE(rig.reader.fading());
    // After the hand-over the reader carries on two places below the last faded-in position.
    EXPECT_EQ(rig.reader.readerPosition(), start - (kN - 1) - 2);
}

TEST(ReverseReadout, PlaysTheLatestHalfDelayBackwardsAndRestartsEveryHalfDelay)
{
    Rig rig(50000, 132);
    const float d = 4000.0f;
    int restarts = 0;
    bool wasFading = false;
    int plainReads = 0; // reads in a row since the last fade sample
    float previous = 0.0f;
    for (int newest = 0; newest < 40000; ++newest)
    {
        const float y = rig.step(newest, d);
        const bool fading = rig.reader.fading();
        if (fading && !wasFading)
            ++restarts;
        plainReads = fading || wasFading ? 0 : plainReads + 1;
        // Outside the fades each sample is one older than the one before.
        if (plainReads >= 2 && newest > 2 * static_cast<int>(d))
        {
            EXPECT_FLOAT_EQ(y, previous - 1.0f) << newest;
        }
        wasFading = fading;
        previous = y;
    }
    // One restart per d / 2 samples (the first segment starts at sample 0).
    EXPECT_NEAR(restarts, 40000 / 2000, 1);
}

TEST(ReverseReadout, ReaderNeverLapsTheLine)
{
    // Odd, fractional and gliding delays: an equality test would miss the meeting position.
    struct Case
    {
        float from, to;
    };
    for (const Case c : {Case{1001.0f, 1001.0f}, Case{1000.37f, 1000.37f}, Case{999.5f, 999.5f}, Case{800.3f, 3000.7f},
                         Case{3000.0f, 1200.25f}})
    {
        Rig rig(30000, 132);
        float d = c.from;
        int worst = 0;
        for (int k = 0; k < 300000; ++k)
        {
            const int newest = k % rig.length();
            d += (c.to - d) * 1e-4f;
            rig.step(newest, d);
            const int behind = rig.readerBehind(newest);
            worst = behind > worst ? behind : worst;
        }
        // The reader reaches the meeting position (about d behind) and the old
        // read of a fade goes on 2N further at most.
        EXPECT_LE(worst, static_cast<int>(std::ceil(std::fmax(c.from, c.to))) + 2 * 132 + 2) << c.from;
    }
}

TEST(ReverseReadout, RestartEndsARunningFade)
{
    Rig rig(20000, 288);
    int newest = 0;
    while (!rig.reader.fading())
        rig.step(newest++, 900.0f);
    rig.reader.restart(0);
    EXPECT_FALSE(rig.reader.fading());
    EXPECT_EQ(rig.reader.readerPosition(), 0);
    // A shorter ramp in the middle of a fade (the caller's rate fell) stays inside it.
    Rig shorter(20000, 288);
    newest = 0;
    while (!shorter.reader.fading())
        shorter.step(newest++, 900.0f);
    for (int k = 0; k < 200; ++k)
        shorter.step(newest++, 900.0f);
    shorter.ramp.resize(132);
    const float y = shorter.step(newest++, 900.0f);
    EXPECT_TRUE(std::isfinite(y));
    EXPECT_FALSE(shorter.reader.fading());
}
} // namespace reverse_readout_test
