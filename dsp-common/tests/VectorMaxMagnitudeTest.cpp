// The block peak: the largest magnitude wherever it lies, NaN never taken.
#include "Core/VectorOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(VectorMaxMagnitude, FindsThePeakAtEveryPositionAndLength)
{
    for (int n = 1; n <= 11; ++n)
        for (int at = 0; at < n; ++at)
            for (float peak : {-0.9f, 0.9f})
            {
                std::vector<float> a(static_cast<size_t>(n));
                // The filler alternates in sign and grows with i, but reaches at most 0.5 * 11 /
                // 16 = 0.34375, so the planted 0.9 is always the only peak.
                for (int i = 0; i < n; ++i)
                    a[static_cast<size_t>(i)] = (i % 2 == 0 ? 0.5f : -0.5f) * static_cast<float>(i + 1) / 16.0f;
                a[static_cast<size_t>(at)] = peak;
                EXPECT_EQ(vops::maxMagnitude(a.data(), n), 0.9f) << n << " samples, peak at " << at;
            }
}

TEST(VectorMaxMagnitude, EdgeCases)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        std::vector<float> a;
        float expected;
    };
    // An empty block and a block of nothing but NaNs both have to report 0.0f, while an infinity
    // counts as a real peak and comes back positive.
    const Case cases[] = {
        {{}, 0.0f},
        {{-0.0f, -0.0f, -0.0f, -0.0f, -0.0f}, 0.0f},
        {{nan, 0.25f, nan, -0.5f, nan}, 0.5f}, // NaN skipped in every lane and in the tail
        {{nan, nan, nan, nan, nan, nan}, 0.0f},
        {{0.1f, -inf, 0.2f, 0.3f, 0.4f}, inf},
    };
    for (const Case& k : cases)
    {
        const float m = vops::maxMagnitude(k.a.data(), static_cast<int>(k.a.size()));
        EXPECT_EQ(m, k.expected) << k.a.size() << " samples";
        // EXPECT_EQ treats -0.0f and 0.0f as equal, so the sign bit needs its own check for the
        // block of negative zeros.
        EXPECT_FALSE(std::signbit(m));
    }
}
