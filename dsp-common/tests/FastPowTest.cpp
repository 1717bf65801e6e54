// The block power against the library's powf: within 1 ulp over the ranges
// the gain computers use (envelopes from the silence floor to far above full
// scale, every ratio's slope), the library's own results for every special
// value, and the same value in a full group, in the padded tail, in place and
// through the single-value form.
#include "Core/FastPow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace fast_pow_test
{
// Distance in representable floats (both finite, same sign or zero).
std::int64_t ulpDistance(float a, float b)
{
    const auto ordered = [](float v) {
        std::int32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits < 0 ? -static_cast<std::int64_t>(bits & 0x7fffffff) : static_cast<std::int64_t>(bits);
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

bool sameBits(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every float from `low` up to `high`, `step` representable values apart.
std::vector<float> floatsBetween(float low, float high, std::int32_t step)
{
    std::vector<float> v;
    std::int32_t bits;
    std::memcpy(&bits, &low, sizeof bits);
    for (float x = low; x <= high; bits += step, std::memcpy(&x, &bits, sizeof x))
        v.push_back(x);
    return v;
}

// The library rounds its powf within about 0.82 ulp and these lanes within
// 0.5 ulp plus 1e-14: two such roundings of one power are at most 1 ulp
// apart. -138 dB of the gain: far below anything audible.
constexpr std::int64_t kUlpBound = 1;

struct Range
{
    const char* what;
    float low, high;
    std::int32_t step; // every step-th float
    std::vector<float> exponents;
};

std::vector<float> ratioSlopes()
{
    // 1 / ratio - 1 for ratios 1 .. 100 in fine steps, and the ends.
    std::vector<float> y;
    for (float ratio = 1.0f; ratio <= 100.0f; ratio *= 1.0137f)
        y.push_back(1.0f / ratio - 1.0f);
    y.push_back(-1.0f);
    y.push_back(-0.0f);
    return y;
}

TEST(FastPow, WithinOneUlpOfTheLibrary)
{
    const std::vector<float> slopes = ratioSlopes();
    const std::vector<Range> ranges = {
        // Envelope over knee level: from the silence floor (1e-5 over a 0 dB
        // knee) to 1e5 times full scale, and the far ends of the float range.
        {"envelope over knee", 1.0e-5f, 1.0e5f, 4099, slopes},
        {"near 1 (gains close to unity)", 0.999f, 1.001f, 7, slopes},
        {"whole normal range", std::numeric_limits<float>::min(), std::numeric_limits<float>::max(), 262147, slopes},
        // Other exponents a gain law may use, positive ones included.
        {"general exponents", 1.0e-3f, 1.0e3f, 65537, {-3.7f, -2.0f, -0.5f, 0.115129f, 0.5f, 1.0f, 2.0f, 3.3f}},
    };
    for (const Range& r : ranges)
    {
        const std::vector<float> x = floatsBetween(r.low, r.high, r.step);
        std::vector<float> out(x.size());
        for (float y : r.exponents)
        {
            fast_pow::pow(x.data(), y, out.data(), static_cast<int>(x.size()));
            std::int64_t exactMatches = 0;
            for (size_t i = 0; i < x.size(); ++i)
            {
                const float expected = std::pow(x[i], y);
                ASSERT_LE(ulpDistance(out[i], expected), kUlpBound)
                    << r.what << ": pow(" << x[i] << ", " << y << ") = " << out[i] << ", library " << expected;
                exactMatches += out[i] == expected ? 1 : 0;
            }
            // Off by one ulp only where the exact power lies near a rounding tie.
            EXPECT_GE(static_cast<double>(exactMatches), 0.99 * static_cast<double>(x.size())) << r.what << " y " << y;
        }
    }
}

TEST(FastPow, ExactPowersStayExact)
{
    const struct
    {
        float x, y, expected;
    } cases[] = {
        {1.0f, -0.7f, 1.0f}, {4.0f, -0.5f, 0.5f}, {8.0f, 1.0f / 3.0f * 3.0f, 8.0f},
        {0.25f, -0.5f, 2.0f}, {1024.0f, -1.0f, 1.0f / 1024.0f}, {3.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fast_pow::pow(c.x, c.y), c.expected) << c.x << " ^ " << c.y;
}

TEST(FastPow, SpecialValuesAreTheLibrarys)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float xs[] = {0.0f, -0.0f, -2.0f, 1.0e-40f, std::numeric_limits<float>::denorm_min(), inf, -inf, nan, 2.0f, 1.0f};
    const float ys[] = {-0.6f, 0.0f, -0.0f, 2.0f, 0.5f, inf, -inf, nan, -200.0f, 300.0f};
    for (float y : ys)
    {
        std::vector<float> x(std::begin(xs), std::end(xs)), out(x.size());
        fast_pow::pow(x.data(), y, out.data(), static_cast<int>(x.size()));
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_TRUE(sameBits(out[i], std::pow(x[i], y)))
                << "pow(" << x[i] << ", " << y << ") = " << out[i] << ", library " << std::pow(x[i], y);
    }
}

TEST(FastPow, SameValueWhereverTheValueSits)
{
    // A block with values of every kind, run at every length (full groups
    // and padded tails), in place, and one value at a time.
    std::vector<float> x;
    for (int i = 0; i < 37; ++i)
        x.push_back(i % 9 == 4 ? 0.0f : 1.0e-5f * std::pow(1.77f, static_cast<float>(i)));
    constexpr float kSlope = -0.83f;
    std::vector<float> whole(x.size());
    fast_pow::pow(x.data(), kSlope, whole.data(), static_cast<int>(x.size()));
    for (int n = 1; n <= static_cast<int>(x.size()); ++n)
        for (int start = 0; start + n <= static_cast<int>(x.size()); start += 5)
        {
            std::vector<float> inPlace(x.begin() + start, x.begin() + start + n);
            fast_pow::pow(inPlace.data(), kSlope, inPlace.data(), n);
            for (int k = 0; k < n; ++k)
                ASSERT_TRUE(sameBits(inPlace[k], whole[start + k])) << "length " << n << " start " << start;
        }
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_TRUE(sameBits(fast_pow::pow(x[i], kSlope), whole[i])) << i;
}
} // namespace fast_pow_test
