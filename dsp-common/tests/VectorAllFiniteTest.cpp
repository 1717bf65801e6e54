// The non-finite check behind every effect's recovery: one infinity or NaN of
// either sign anywhere in a block (every lane of the vector steps and the
// tail) is found; every finite value passes.
#include "Core/VectorOps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

TEST(VectorAllFinite, FindsOneNonFiniteValueAnywhere)
{
    auto fromBits = [](uint32_t bits) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float bad[] = {inf, -inf, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::signaling_NaN(), fromBits(0x7f800001u), fromBits(0xffffffffu)};
    const float good[] = {0.0f, -0.0f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(), -1.0f, 0.5f};
    for (int n = 1; n <= 37; n += 3)
    {
        std::vector<float> a(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            a[static_cast<size_t>(i)] = good[i % 7];
        EXPECT_TRUE(vops::allFinite(a.data(), n)) << n;
        for (int at = 0; at < n; ++at)
            for (float b : bad)
            {
                std::vector<float> withBad = a;
                withBad[static_cast<size_t>(at)] = b;
                EXPECT_FALSE(vops::allFinite(withBad.data(), n)) << n << " samples, at " << at << ": " << b;
            }
    }
    EXPECT_TRUE(vops::allFinite(nullptr, 0));
}
