#pragma once

// The first-order absorption filter of one network line,
// H(z) = (b0 + b1 z^-1) / (1 + a1 z^-1): a double-precision per-sample form
// and a single-precision block form. The block form carries its history
// across blocks of any length, so an uneven split of a block makes no click,
// and it needs no buffers.
class FdnLineSection
{
public:
    void setCoefficients(double b0, double b1, double a1);

    double tick(double u)
    {
        const double y = b0 * u + state;
        state = b1 * u - a1 * y;
        return y;
    }
    // in and out may be the same array.
    void processBlock(const float* in, float* out, int n);
    // processBlock(rows[r], rows[r], n) for each of Count sections, run
    // sample by sample across the sections so that their recursions overlap:
    // the same samples to the bit.
    template <int Count>
    static void processBlocks(FdnLineSection* sections, float* const* rows, int n);
    // Both memories.
    void reset();
    bool stateIsFinite() const;

    double gainAtZero() const { return (b0 + b1) / (1.0 + a1); }
    double gainAtHalfRate() const { return (b0 - b1) / (1.0 - a1); }

private:
    double b0 = 1.0, b1 = 0.0, a1 = 0.0;
    double state = 0.0;
    float blockB0 = 1.0f, blockB1 = 0.0f, blockA1 = 0.0f;
    float previousIn = 0.0f, previousOut = 0.0f;
};

template <int Count>
void FdnLineSection::processBlocks(FdnLineSection* sections, float* const* rows, int n)
{
    float b0[Count], b1[Count], a1[Count], x1[Count], y1[Count];
    for (int r = 0; r < Count; ++r)
    {
        const FdnLineSection& s = sections[r];
        b0[r] = s.blockB0, b1[r] = s.blockB1, a1[r] = s.blockA1;
        x1[r] = s.previousIn, y1[r] = s.previousOut;
    }
    for (int j = 0; j < n; ++j)
    {
#pragma GCC unroll 16
        for (int r = 0; r < Count; ++r)
        {
            const float x = rows[r][j];
            const float y = b0[r] * x + b1[r] * x1[r] - a1[r] * y1[r];
            x1[r] = x;
            y1[r] = y;
            rows[r][j] = y;
        }
    }
    for (int r = 0; r < Count; ++r)
    {
        sections[r].previousIn = x1[r];
        sections[r].previousOut = y1[r];
    }
}
