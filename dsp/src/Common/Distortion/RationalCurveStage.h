#pragma once

#include "Core/AutoBuffer.h"
#include "Curves/AudioNonLinearCurve.h"
#include "Oversampling/AudioUpDn.h"
#include "Oversampling/FiltAliasing.h"

// An odd rational drive curve y = post s (a0 + a1 u + a2 u^2) / (b0 + b1 u + b2 u^2),
// u = pre |x|, with the input limit that keeps u short of the denominator's
// zero (0: the curve needs none).
struct RationalShape
{
    float pre, post, a0, a1, a2, b0, b1, b2;
    float inputLimit;
};

// The drive curves' denominators reach zero at u = 3.1563; held at 3 the
// curve gives its largest finite value (5.85 post for the TS9 family) and is
// unchanged below.
inline constexpr float kRationalPoleGuard = 3.0f;

inline constexpr RationalShape kTS9Curve = {
    1.0f, 1.0f, 0.0f, 0.5f, -0.14147711f, 0.0011872788f, 0.2602066f, -0.0825595f, kRationalPoleGuard};
// The TS9 curve times 3.
inline constexpr RationalShape kOCDCurve = {
    1.0f, 1.0f, 0.0f, 1.5f, -0.42443132f, 0.0011872788f, 0.2602066f, -0.0825595f, kRationalPoleGuard};
// The TS9 curve times 2.
inline constexpr RationalShape kMuffCurve = {
    1.0f, 1.0f, 0.0f, 1.0f, -0.28295422f, 0.0011872788f, 0.2602066f, -0.0825595f, kRationalPoleGuard};
// Steep and far from its pole (u = 91.1); its input is clipped to +-1 ahead of it.
inline constexpr RationalShape kFuzzCurve = {1.0f, 1.0f, 0.0f, 493.38693f, 0.0f, 1.0f, 1053.329f, -11.560326f, 0.0f};
// Pole at u = 3.1563 too, that is |x| = 1.578; 7.3 at the guard.
inline constexpr RationalShape kSansampCurve = {2.0f,         2.5f,     0.0f,        2.586685f,         -0.7319134f,
                                                0.012284464f, 2.69229f, -0.8542217f, kRationalPoleGuard};

// Loads the shape (coefficients, gains and input limit) into a curve.
void loadRationalShape(AudioNonLinearCurve& curve, const RationalShape& shape);

// The rational curve run at twice the rate: zero-order-hold up-sampling, the
// curve, the anti-alias FIR and decimation to the last sample of each pair.
// Work buffers are sized when it is made (BlockChunk), so process() never allocates.
class RationalCurveStage
{
public:
    static constexpr int kFactor = 2;

    RationalCurveStage();

    void setShape(const RationalShape& shape) { loadRationalShape(curve, shape); }
    // Gains into and out of the curve, for owners that move them.
    void setGains(float pre, float post);
    // The anti-alias FIR of the running rate.
    void prepareForRate();
    // n samples (at most kMaxChunkSamples) in place.
    void process(float* io, int n);
    // The FIR history back to 0.
    void reset() { antiAlias.reset(); }

    const AudioNonLinearCurve& shape() const { return curve; }
    const FiltAliasing& filter() const { return antiAlias; }

private:
    AudioUpDn upDown;
    FiltAliasing antiAlias;
    AudioNonLinearCurve curve;
    AutoBuffer work;
};
