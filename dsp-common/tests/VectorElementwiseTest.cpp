// The element-wise vector routines must give each element exactly what the
// one-at-a-time loop gives: the same bits for infinities, signed zeros and
// subnormals, a NaN for a NaN, at every length (whole vectors, tails, both),
// from any float boundary, in place or into a separate array.
#include "Core/VectorOps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace elementwisetest
{
// The bits of a result; every NaN counts as one value, because the compiler
// may swap the operands of a sum or product (which NaN's sign and payload
// come out of two is not fixed, in the plain loop either).
uint32_t bitsOf(float f)
{
    // Only a NaN differs from itself, so this catches NaNs of both signs and any payload.
    // Everything else is compared by its raw bits, which tells -0.0f from 0.0f where a float
    // comparison would call them equal.
    if (f != f)
        return 0x7fc00000u;
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Mostly ordinary values, with every awkward one sprinkled in at places that
// fall into both the vector part and the tail.
std::vector<float> testValues(int n, unsigned seed)
{
    // -1.0e-39f lies below the smallest normal float (about 1.18e-38), so it is subnormal like
    // denorm_min and shows up a routine that flushes such values to zero. Squaring max() overflows
    // to infinity.
    const float special[] = {std::numeric_limits<float>::quiet_NaN(),
                             -std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             0.0f,
                             -0.0f,
                             std::numeric_limits<float>::denorm_min(),
                             -1.0e-39f,
                             std::numeric_limits<float>::max(),
                             -2.0f,
                             0.75f};
    // The generator depends only on the seed, so a failing length and offset can be run again with
    // the same data.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> value(-4.0f, 4.0f);
    std::vector<float> v(static_cast<size_t>(n));
    // About one element in five is drawn from the special values; the rest lie between -4 and 4.
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = (rng() % 5 == 0) ? special[rng() % std::size(special)] : value(rng);
    return v;
}

// Pairs a routine taking source, destination and count with a function that gives the expected
// result for one element.
struct UnaryCase
{
    std::string name;
    std::function<void(const float*, float*, int)> vectorForm;
    std::function<float(float)> plain;
};

// As UnaryCase, with two sources ahead of the destination.
struct BinaryCase
{
    std::string name;
    std::function<void(const float*, const float*, float*, int)> vectorForm;
    std::function<float(float, float)> plain;
};

// Lengths around the 4- and 8-lane steps, and a long odd one.
const int kLengths[] = {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 64, 517};
// Start offsets so that the vectors meet every float boundary.
const int kOffsets[] = {0, 1, 3};

// Each routine runs once per combination of length, offset and placement, and every output element
// is then compared with the plain form applied to the unmodified source.
TEST(VectorElementwise, OneSourceFormsGiveThePlainLoopsBits)
{
    // Adding -0.0f leaves any product unchanged, -0.0f included, whereas adding 0.0f would turn
    // -0.0f into 0.0f. The clip range is lopsided and well inside -4 to 4, so both limits are hit
    // and swapping them would show.
    const float low = -1.5f, high = 0.5f, s = 0.3f, addend = -0.0f;
    const std::vector<UnaryCase> cases = {
        {"copy", [](const float* a, float* d, int n) { vops::copy(a, d, n); }, [](float x) { return x; }},
        {"scale", [s](const float* a, float* d, int n) { vops::scale(a, s, d, n); }, [s](float x) { return x * s; }},
        {"addScalar", [s](const float* a, float* d, int n) { vops::addScalar(a, s, d, n); },
         [s](float x) { return x + s; }},
        {"scaleAddScalar", [s, addend](const float* a, float* d, int n) { vops::scaleAddScalar(a, s, addend, d, n); },
         [s, addend](float x) { return x * s + addend; }},
        {"square", [](const float* a, float* d, int n) { vops::square(a, d, n); }, [](float x) { return x * x; }},
        {"abs", [](const float* a, float* d, int n) { vops::abs(a, d, n); }, [](float x) { return x < 0.0f ? -x : x; }},
        {"clip", [low, high](const float* a, float* d, int n) { vops::clip(a, low, high, d, n); },
         [low, high](float x) {
             // A NaN fails both comparisons and comes out as a NaN, so the vector form has to let
             // NaNs through instead of replacing them with a limit.
             const float v = x < low ? low : x;
             return v > high ? high : v;
         }},
        {"replaceNonFinite",
         [](const float* a, float* d, int n) {
             // replaceNonFinite works on one buffer, so the source is copied over first. The copy
             // is skipped when both pointers are equal, because memcpy must not be given
             // overlapping ranges.
             if (a != d)
                 std::memcpy(d, a, static_cast<size_t>(n) * sizeof(float));
             // In the plain form below, a finite x times zero equals zero, while an infinity or a
             // NaN gives a NaN, which fails the comparison and selects 0.0f.
             vops::replaceNonFinite(d, n);
         },
         [](float x) { return x * 0.0f == 0.0f ? x : 0.0f; }},
    };
    for (const auto& c : cases)
        for (int n : kLengths)
            for (int offset : kOffsets)
                for (bool inPlace : {false, true})
                {
                    // The seed depends on length and offset alone (33 samples from offset 3 use 33
                    // * 7 + 3 = 234), so the routines all meet the same data for a given shape.
                    const auto source = testValues(n + offset, static_cast<unsigned>(n * 7 + offset));
                    // 9.0f is a marker that testValues cannot produce, so a write below the start
                    // offset is visible.
                    std::vector<float> d(source.size(), 9.0f);
                    float* out = d.data() + offset;
                    const float* in = source.data() + offset;
                    if (inPlace)
                    {
                        // The routine now overwrites its own input. The expected values are still
                        // taken from source, which keeps the data as it was before the call.
                        d = source;
                        in = out;
                    }
                    c.vectorForm(in, out, n);
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ(bitsOf(out[i]), bitsOf(c.plain(source[static_cast<size_t>(offset + i)])))
                            << c.name << ", " << n << " samples from " << offset << (inPlace ? ", in place" : "")
                            << ", element " << i << " of " << source[static_cast<size_t>(offset + i)];
                    // In place, the elements before the offset hold source values and not the
                    // marker, so this check applies only to a separate output.
                    for (int i = 0; i < offset && !inPlace; ++i)
                        ASSERT_EQ(d[static_cast<size_t>(i)], 9.0f) << c.name << " wrote before its start";
                }
}

// The same comparison for two sources, with the output kept apart or written over either one of
// them.
TEST(VectorElementwise, TwoSourceFormsGiveThePlainLoopsBits)
{
    const float s = -0.7f;
    const std::vector<BinaryCase> cases = {
        {"add", [](const float* a, const float* b, float* d, int n) { vops::add(a, b, d, n); },
         [](float x, float y) { return x + y; }},
        {"sub", [](const float* a, const float* b, float* d, int n) { vops::sub(a, b, d, n); },
         [](float x, float y) { return x - y; }},
        {"mul", [](const float* a, const float* b, float* d, int n) { vops::mul(a, b, d, n); },
         [](float x, float y) { return x * y; }},
        {"div", [](const float* a, const float* b, float* d, int n) { vops::div(a, b, d, n); },
         [](float x, float y) { return x / y; }},
        {"scaleAdd", [s](const float* a, const float* b, float* d, int n) { vops::scaleAdd(a, s, b, d, n); },
         [s](float x, float y) { return x * s + y; }},
    };
    for (const auto& c : cases)
        for (int n : kLengths)
            for (int offset : kOffsets)
                for (int inPlace : {0, 1, 2}) // apart, into a, into b
                {
                    // The two seeds must differ, or a and b would be identical and sub would see
                    // only x - x. They would meet only at n = 500, which is not among the lengths.
                    const auto a = testValues(n + offset, static_cast<unsigned>(n * 5 + offset));
                    const auto b = testValues(n + offset, static_cast<unsigned>(n * 3 + offset + 1000));
                    // The routine works on aw and bw, either of which may be overwritten; a and b
                    // stay untouched to compute the expected results.
                    std::vector<float> d(a.size(), 9.0f), aw = a, bw = b;
                    float* out = inPlace == 1   ? aw.data() + offset
                                 : inPlace == 2 ? bw.data() + offset
                                                : d.data() + offset;
                    c.vectorForm(aw.data() + offset, bw.data() + offset, out, n);
                    for (int i = 0; i < n; ++i)
                    {
                        const size_t at = static_cast<size_t>(offset + i);
                        ASSERT_EQ(bitsOf(out[i]), bitsOf(c.plain(a[at], b[at])))
                            << c.name << ", " << n << " samples from " << offset << ", output mode " << inPlace
                            << ", element " << i << ": " << a[at] << ", " << b[at];
                    }
                }
}

TEST(VectorElementwise, FillAndClearSetExactlyTheirRange)
{
    for (int n : kLengths)
        for (int offset : kOffsets)
            for (float value : {-0.0f, 1.25f, std::numeric_limits<float>::infinity()})
            {
                // One extra element follows the range, so writes on both sides can be caught. With
                // n = 0 and offset 3 all four elements must keep the marker.
                std::vector<float> d(static_cast<size_t>(n + offset + 1), 9.0f);
                vops::fill(value, d.data() + offset, n);
                for (int i = 0; i < n + offset + 1; ++i)
                {
                    const bool inside = i >= offset && i < offset + n;
                    // Comparing bits matters for the -0.0f fill, which a float comparison would
                    // also accept as 0.0f.
                    ASSERT_EQ(bitsOf(d[static_cast<size_t>(i)]), bitsOf(inside ? value : 9.0f))
                        << "fill " << value << ", " << n << " from " << offset << ", element " << i;
                }
                // Clearing runs over the values just filled in, so after the -0.0f fill it has to
                // write a real 0.0f.
                vops::clear(d.data() + offset, n);
                for (int i = 0; i < n + offset + 1; ++i)
                {
                    const bool inside = i >= offset && i < offset + n;
                    ASSERT_EQ(bitsOf(d[static_cast<size_t>(i)]), bitsOf(inside ? 0.0f : 9.0f))
                        << "clear, " << n << " from " << offset << ", element " << i;
                }
            }
}

// Histories are shifted within one buffer, in either direction: the copy
// must give the source as it was before the call, wherever the two overlap.
TEST(VectorElementwise, CopyBetweenOverlappingRangesKeepsTheSource)
{
    // Negative shifts move the data down and positive ones up. A plain ascending copy would go
    // wrong for upward shifts shorter than n, overwriting elements it has yet to read.
    for (int n : {1, 7, 8, 9, 33, 100})
        for (int shift : {-9, -8, -1, 1, 3, 8, 17})
        {
            // With the source at 20, the destination starts between 11 and 37, so even the largest
            // shift ends at n + 37, inside the n + 40 elements.
            std::vector<float> buffer(static_cast<size_t>(n + 40));
            // Each element holds its own index, so a wrong value tells where it came from. For n =
            // 9 and shift 3, elements 23 to 31 must end up as 20 to 28.
            for (size_t i = 0; i < buffer.size(); ++i)
                buffer[i] = static_cast<float>(i);
            const int from = 20;
            const int to = from + shift;
            vops::copy(buffer.data() + from, buffer.data() + to, n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(buffer[static_cast<size_t>(to + i)], static_cast<float>(from + i))
                    << n << " samples moved by " << shift << ", element " << i;
        }
}
} // namespace elementwisetest
