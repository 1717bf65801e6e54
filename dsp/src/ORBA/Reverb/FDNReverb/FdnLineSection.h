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
    // Both memories.
    void clearState();
    bool stateIsFinite() const;

    double gainAtZero() const { return (b0 + b1) / (1.0 + a1); }
    double gainAtHalfRate() const { return (b0 - b1) / (1.0 - a1); }

private:
    double b0 = 1.0, b1 = 0.0, a1 = 0.0;
    double state = 0.0;
    float blockB0 = 1.0f, blockB1 = 0.0f, blockA1 = 0.0f;
    float previousIn = 0.0f, previousOut = 0.0f;
};
