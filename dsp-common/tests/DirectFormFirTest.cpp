// The grouped direct form must give exactly the plain loop's floats: each
// output summed in tap order, h[0] x first, with no fused multiply-add.
#include "DspTestSupport.h"
#include "Fir/DirectFormFir.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DirectFormFir, EqualsThePlainLoopToTheBitForEveryGroupingOfOutputs)
{
    // Output counts around the groups of 8, 32 and 64 and their mixes; tap
    // counts from one to longer than a group.
    const int counts[] = {1, 7, 8, 9, 31, 32, 33, 40, 63, 64, 65, 72, 96, 127, 128, 129, 200};
    const int tapCounts[] = {1, 2, 63, 64, 65, 301};
    for (int taps : tapCounts)
    {
        const auto h = dsptest::fullScaleNoise(taps, static_cast<unsigned>(taps));
        const auto x = dsptest::fullScaleNoise(taps + 256, static_cast<unsigned>(taps + 1));
        const float* newest = x.data() + taps - 1;
        for (int n : counts)
        {
            std::vector<float> out(static_cast<size_t>(n)), plain(static_cast<size_t>(n));
            fir::directForm(newest, h.data(), taps, out.data(), n);
            for (int i = 0; i < n; ++i)
            {
                float sum = newest[i] * h[0];
                for (int k = 1; k < taps; ++k)
                    sum = newest[i - k] * h[static_cast<size_t>(k)] + sum;
                plain[static_cast<size_t>(i)] = sum;
            }
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(out[static_cast<size_t>(i)], plain[static_cast<size_t>(i)])
                    << taps << " taps, " << n << " outputs, output " << i;
        }
    }
}
