// The shared crossfade curves are the rising half of a Hann window of length
// 2L scaled to end at 1, rounded to 8 decimals.
#include "Spectral/CrossfadeCurves.h"

#include <gtest/gtest.h>

TEST(CrossfadeCurves, Overlap768MatchesTheTabulatedValues)
{
    const float* w = pv_crossfade::curve(768);
    struct Case
    {
        int i;
        float value;
    };
    for (const Case c : {Case{0, 0.0f}, Case{1, 0.00000419f}, Case{383, 0.49846554f}, Case{384, 0.50051218f},
                         Case{766, 0.99999160f}, Case{767, 1.0f}})
        EXPECT_FLOAT_EQ(w[c.i], c.value) << "w[" << c.i << "]";
}

TEST(CrossfadeCurves, EveryCurveRisesFromZeroToOne)
{
    for (int L = pv_crossfade::kMinOverlap; L <= pv_crossfade::kMaxOverlap; ++L)
    {
        const float* w = pv_crossfade::curve(L);
        ASSERT_EQ(w[0], 0.0f) << L;
        ASSERT_EQ(w[L - 1], 1.0f) << L;
        for (int i = 1; i < L; ++i)
            ASSERT_GE(w[i], w[i - 1]) << "L " << L << " i " << i;
    }
}
