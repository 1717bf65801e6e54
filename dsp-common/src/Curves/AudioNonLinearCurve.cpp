#include "Curves/AudioNonLinearCurve.h"

#include "Core/TapSums.h"
#include "Core/TargetClones.h"
#include "Core/VectorOps.h"
#include "Curves/TubeCurves.h"

void AudioNonLinearCurve::setRational(float pre, float post, float a0, float a1, float a2, float b0, float b1, float b2)
{
    preGain = pre;
    postGain = post;
    c[0] = a0;
    c[1] = a1;
    c[2] = a2;
    d[0] = b0;
    d[1] = b1;
    d[2] = b2;
}

void AudioNonLinearCurve::setRational3(float pre, float post, float a0, float a1, float a2, float a3, float b0,
                                       float b1, float b2, float b3)
{
    setRational(pre, post, a0, a1, a2, b0, b1, b2);
    c[3] = a3;
    d[3] = b3;
}

void AudioNonLinearCurve::setRationalBias(float pre, float post, float b, float low, float high, float a0, float a1,
                                          float b0, float b1, float b2)
{
    preGain = pre;
    postGain = post;
    bias = b;
    lo = low;
    hi = high;
    c[0] = a0;
    c[1] = a1;
    d[0] = b0;
    d[1] = b1;
    d[2] = b2;
}

void AudioNonLinearCurve::setPoly3Bias(float pre, float post, float b, float low, float high, float c0, float c1,
                                       float c2, float c3)
{
    preGain = pre;
    postGain = post;
    bias = b;
    lo = low;
    hi = high;
    c[0] = c0;
    c[1] = c1;
    c[2] = c2;
    c[3] = c3;
}

void AudioNonLinearCurve::setPoly4Bias(float pre, float post, float b, float low, float high, float c0, float c1,
                                       float c2, float c3, float c4)
{
    setPoly3Bias(pre, post, b, low, high, c0, c1, c2, c3);
    c[4] = c4;
    recentreAt(bias);
}

void AudioNonLinearCurve::setPoly4Bias(float pre, float post, float bias, const PreampTubeCurve& tube)
{
    setPoly4Bias(pre, post, bias, tube.lo, tube.hi, tube.c0, tube.c1, tube.c2, tube.c3, tube.c4);
}

void AudioNonLinearCurve::poly4SetCurve(int i)
{
    if (i < 0 || i >= kPreampTubeCount)
        return;
    const PreampTubeCurve& t = s_preTubeDatabase[i];
    c[0] = t.c0;
    c[1] = t.c1;
    c[2] = t.c2;
    c[3] = t.c3;
    c[4] = t.c4;
    lo = t.lo;
    hi = t.hi;
    tube = t.name;
    recentreAt(bias);
}

void AudioNonLinearCurve::rationalSetCurve(int i)
{
    if (i < 0 || i >= kPowerTubeCount)
        return;
    const PowerTubeCurve& t = s_powTubeDatabase[i];
    c[0] = t.a0;
    c[1] = t.a1;
    d[0] = t.b0;
    d[1] = t.b1;
    d[2] = t.b2;
    lo = t.lo;
    hi = t.hi;
    tube = t.name;
}

void AudioNonLinearCurve::poly4UpdateDC()
{
    recentreAt(bias);
}

void AudioNonLinearCurve::poly4UpdateDCtoTargetBias(float t)
{
    recentreAt(t);
}

void AudioNonLinearCurve::cubic8Set(const float (*s)[4], const float* b)
{
    segments = s;
    breakpoints = b;
}

float AudioNonLinearCurve::quartic(float u) const
{
    return c[0] + c[1] * u + c[2] * u * u + c[3] * u * u * u + c[4] * u * u * u * u;
}

// Subtracting the curve's value at the point from c0 makes the curve pass
// through 0 there, so a biased stage adds no DC at rest. Repeating it at the
// same point changes nothing.
void AudioNonLinearCurve::recentreAt(float point)
{
    const float p = quartic(point);
    dcOffset = -p;
    c[0] = c[0] - p;
}

float AudioNonLinearCurve::clipped(float x) const
{
    float u = preGain * x + bias;
    if (u < lo)
        u = lo;
    if (u > hi)
        u = hi;
    return u;
}

void AudioNonLinearCurve::rationalProcess(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        const float u = guarded(preGain * (x < 0.0f ? -x : x));
        const float s = x < signThreshold ? -1.0f : 1.0f;
        out[i] = postGain * s * (c[0] + c[1] * u + c[2] * u * u) / (d[0] + d[1] * u + d[2] * u * u);
    }
}

void AudioNonLinearCurve::rational3Process(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        const float u = preGain * (x < 0.0f ? -x : x);
        const float s = x < signThreshold ? -1.0f : 1.0f;
        const float num = c[0] + c[1] * u + c[2] * u * u + c[3] * u * u * u;
        const float den = d[0] + d[1] * u + d[2] * u * u + d[3] * u * u * u;
        out[i] = postGain * s * num / den;
    }
}

void AudioNonLinearCurve::rationalBiasProcess(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float u = clipped(in[i]);
        out[i] = postGain * (c[0] + c[1] * u) / (unity + d[1] * u + d[2] * u * u);
    }
}

void AudioNonLinearCurve::poly3BiasProcess(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float u = clipped(in[i]);
        out[i] = postGain * (c[0] + c[1] * u + c[2] * u * u + c[3] * u * u * u);
    }
}

void AudioNonLinearCurve::poly4BiasProcess(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = postGain * quartic(clipped(in[i]));
}

void AudioNonLinearCurve::cubic8Process(const float* in, float* out, int n)
{
    if (segments == nullptr || breakpoints == nullptr)
    {
        vops::clear(out, n);
        return;
    }
    const float* b = breakpoints;
    for (int i = 0; i < n; ++i)
    {
        float x = in[i];
        x = x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
        // Segment = how many breakpoints x exceeds: binary search over 3, then 1 or 5, then 0, 2, 4 or 6.
        int k;
        if (x > b[3])
            k = x > b[5] ? (x > b[6] ? 7 : 6) : (x > b[4] ? 5 : 4);
        else
            k = x > b[1] ? (x > b[2] ? 3 : 2) : (x > b[0] ? 1 : 0);
        const float* s = segments[k];
        out[i] = s[0] * x * x * x + s[1] * x * x + s[2] * x + s[3];
    }
}

// The per-sample forms of the block functions below, written once for a
// float and for eight lanes of them (the same operations on every lane).
// Each works on its sample in place: eight lanes are never passed by value,
// as the AVX and the portable copies would pass them differently.
namespace curveforms
{
struct BiasedInput
{
    float preGain, bias, lo, hi;
    // The steps of biasedInput, in its order.
    template <typename T>
    void apply(T& x) const
    {
        x = x * preGain + bias;
        x = x < lo ? lo : x;
        x = x > hi ? hi : x;
    }
};

// The biased rational form, its steps in the order of the separate vector
// steps it replaced.
struct RationalBias
{
    BiasedInput input;
    float c0, c1, unity, d1, d2, post;
    template <typename T>
    void apply(T& x) const
    {
        input.apply(x);
        const T num = x * c1 + c0;
        const T u2 = x * x;
        const T den = u2 * d2 + (x * d1 + unity);
        x = (num / den) * post;
    }
};

struct QuarticBias
{
    BiasedInput input;
    float c0, c1, c2, c3, c4, post;
    template <typename T>
    void apply(T& x) const
    {
        input.apply(x);
        const T u2 = x * x;
        const T u4 = u2 * u2;
        T acc = x * c1 + c0;
        acc = u2 * c2 + acc;
        acc = (u2 * x) * c3 + acc;
        acc = u4 * c4 + acc;
        x = acc * post;
    }
};
struct CubicBias
{
    BiasedInput input;
    float c0, c1, c2, c3, post;
    template <typename T>
    void apply(T& x) const
    {
        input.apply(x);
        T acc = x * c1 + c0;
        const T u2 = x * x;
        acc = u2 * c2 + acc;
        acc = (u2 * x) * c3 + acc;
        x = acc * post;
    }
};

// The odd rational form; a limit of 0 or less holds nothing.
struct OddRational
{
    float signThreshold, preGain, limit, c0, c1, c2, d0, d1, d2, post;
    template <typename T>
    void apply(T& x) const
    {
        const T sign = x < signThreshold ? -1.0f : 1.0f;
        T u = x < 0.0f ? -x : x;
        u = u * preGain;
        if (limit > 0.0f)
            u = u < limit ? u : limit; // NaN too
        T num = u * c1 + c0;
        const T u2 = u * u;
        num = u2 * c2 + num;
        T den = u * d1 + d0;
        den = u2 * d2 + den;
        x = num / den;
        x = x * sign;
        x = x * post;
    }
};
} // namespace curveforms

namespace
{
using curveforms::BiasedInput;
using curveforms::CubicBias;
using curveforms::OddRational;
using curveforms::QuarticBias;
using curveforms::RationalBias;
using tapsums::load8;
using tapsums::store8;
using tapsums::HeldLanes8;

// out[i] = in[i] after step, eight samples at a time in explicit lanes (the
// compiler's cheaper settings leave the plain loop scalar), the rest one by
// one. in and out may be the same buffer.
template <typename Step>
inline void perSample(const float* in, float* out, int n, Step step)
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        HeldLanes8 x = load8(in + i);
        step(x);
        store8(out + i, x);
    }
    for (; i < n; ++i)
    {
        float x = in[i];
        step(x);
        out[i] = x;
    }
}

// One pass doing what the separate vector steps of the biased forms did, each
// sample through the same operations in the same order, so the same output to
// the bit with far fewer loads and stores.
MIVO_VECTOR_CLONES void rationalBiasBlock(const float* in, float* out, int n, RationalBias curve)
{
    perSample(in, out, n, [&curve](auto& x) { curve.apply(x); });
}

// a(x) - b(-x), the mirror made as x * -1 as a scaling step makes it.
MIVO_VECTOR_CLONES void rationalMirroredDifference(float* w, int n, RationalBias a, RationalBias b)
{
    perSample(w, w, n, [&a, &b](auto& x) {
        auto mirrored = x * -1.0f;
        b.apply(mirrored);
        a.apply(x);
        x = x - mirrored;
    });
}

// a(x) less b's value at rest, for a b that sees silence.
MIVO_VECTOR_CLONES void rationalLessRest(float* w, int n, RationalBias a, float rest)
{
    perSample(w, w, n, [&a, rest](auto& x) {
        a.apply(x);
        x = x - rest;
    });
}

MIVO_VECTOR_CLONES void quarticBiasBlock(const float* in, float* out, int n, QuarticBias curve)
{
    perSample(in, out, n, [&curve](auto& x) { curve.apply(x); });
}

// Both curves on eight lanes, then the blockers' eight steps on those lanes
// while they are in registers; the rest one by one.
MIVO_VECTOR_CLONES void quarticThenBlockersPair(float* wA, float* wB, int n, QuarticBias a, QuarticBias b,
                                                FiltOnePole::DcBlockerRun& blockerA,
                                                FiltOnePole::DcBlockerRun& blockerB)
{
    FiltOnePole::DcBlockerRun runA = blockerA, runB = blockerB;
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        HeldLanes8 xA = load8(wA + i);
        HeldLanes8 xB = load8(wB + i);
        a.apply(xA);
        b.apply(xB);
        for (int k = 0; k < 8; ++k)
        {
            xA[k] = runA.step(xA[k]);
            xB[k] = runB.step(xB[k]);
        }
        store8(wA + i, xA);
        store8(wB + i, xB);
    }
    for (; i < n; ++i)
    {
        float xA = wA[i], xB = wB[i];
        a.apply(xA);
        b.apply(xB);
        wA[i] = runA.step(xA);
        wB[i] = runB.step(xB);
    }
    blockerA = runA;
    blockerB = runB;
}

MIVO_VECTOR_CLONES void cubicBiasBlock(const float* in, float* out, int n, CubicBias curve)
{
    perSample(in, out, n, [&curve](auto& x) { curve.apply(x); });
}

MIVO_VECTOR_CLONES void oddRationalBlock(const float* in, float* out, int n, OddRational curve)
{
    perSample(in, out, n, [&curve](auto& x) { curve.apply(x); });
}
} // namespace

void AudioNonLinearCurve::vDSP_rationalProcess(const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    oddRationalBlock(in, out, n, {signThreshold, preGain, inputLimit, c[0], c[1], c[2], d[0], d[1], d[2], postGain});
}

void AudioNonLinearCurve::vDSP_rationalBiasProcess(const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    rationalBiasBlock(in, out, n, rationalBias());
}

void AudioNonLinearCurve::vDSP_rationalBiasDifference(const AudioNonLinearCurve& b, float* w, int n,
                                                      bool mirrored) const
{
    if (n <= 0)
        return;
    if (mirrored)
        rationalMirroredDifference(w, n, rationalBias(), b.rationalBias());
    else
    {
        float rest = 0.0f; // b sees silence: one value
        b.rationalBias().apply(rest);
        rationalLessRest(w, n, rationalBias(), rest);
    }
}

curveforms::RationalBias AudioNonLinearCurve::rationalBias() const
{
    return {{preGain, bias, lo, hi}, c[0], c[1], unity, d[1], d[2], postGain};
}

void AudioNonLinearCurve::vDSP_poly3BiasProcess(const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    cubicBiasBlock(in, out, n, {{preGain, bias, lo, hi}, c[0], c[1], c[2], c[3], postGain});
}

curveforms::QuarticBias AudioNonLinearCurve::quarticBias() const
{
    return {{preGain, bias, lo, hi}, c[0], c[1], c[2], c[3], c[4], postGain};
}

void AudioNonLinearCurve::vDSP_poly4BiasProcess(const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    quarticBiasBlock(in, out, n, quarticBias());
}

void AudioNonLinearCurve::vDSP_poly4BiasThenDcBlockPair(const AudioNonLinearCurve& a, const AudioNonLinearCurve& b,
                                                        FiltOnePole& dcA, FiltOnePole& dcB, float* wA, float* wB,
                                                        int n)
{
    if (n <= 0)
        return;
    FiltOnePole::DcBlockerRun runA = dcA.dcBlockerRun(), runB = dcB.dcBlockerRun();
    quarticThenBlockersPair(wA, wB, n, a.quarticBias(), b.quarticBias(), runA, runB);
    dcA.endDcBlockerRun(runA);
    dcB.endDcBlockerRun(runB);
}
