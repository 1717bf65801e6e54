#pragma once

#include "Core/LibCommon.h"
#include "Curves/TubeCurves.h"
#include "Filters/FiltOnePole.h"

namespace curveforms
{
struct RationalBias;
struct QuarticBias;
}

// The memoryless waveshaper of every tube stage: one of a family of static
// curves framed by an input gain, an optional bias with clipping, and an
// output gain. The caller picks the curve by the set-up it calls and the
// process function it runs:
//   odd rational        y = post s (a0 + a1 u + a2 u^2) / (b0 + b1 u + b2 u^2), u = pre |x|, s = sign x
//   odd cubic rational  the same with cubic numerator and denominator
//   biased rational     y = post (a0 + a1 u) / (1 + b1 u + b2 u^2)
//   biased cubic        y = post (c0 + c1 u + c2 u^2 + c3 u^3)
//   biased quartic      y = post (c0 + c1 u + ... + c4 u^4), re-centred so f(bias) = 0
// where the biased forms take u = clamp(pre x + bias, lo, hi);
//   piecewise cubic     eight cubic segments over [-1, 1], no gains or bias.
// Block forms (vDSP_*) give the scalar results up to float rounding, in one
// pass that allocates nothing. in and out may be the same buffer.
class AudioNonLinearCurve : public LibCommon
{
public:
    void setRational(float pre, float post, float a0, float a1, float a2, float b0, float b1, float b2);
    // Opt-in guard of the odd rational form: u = pre |x| is held at most at
    // `highest` (NaN too), so a curve whose denominator reaches zero further out
    // never returns inf. The curve below the limit is unchanged. 0 or less: no guard.
    void setRationalInputLimit(float highest) { inputLimit = highest; }
    float rationalInputLimit() const { return inputLimit; }
    void setRational3(float pre, float post, float a0, float a1, float a2, float a3, float b0, float b1, float b2,
                      float b3);
    // b0 is stored but the biased rational's denominator starts with 1.
    void setRationalBias(float pre, float post, float bias, float lo, float hi, float a0, float a1, float b0, float b1,
                         float b2);
    void setPoly3Bias(float pre, float post, float bias, float lo, float hi, float c0, float c1, float c2, float c3);
    // Stores the curve, then re-centres it at the bias.
    void setPoly4Bias(float pre, float post, float bias, float lo, float hi, float c0, float c1, float c2, float c3,
                      float c4);
    // The same with a row of the preamp tube table.
    void setPoly4Bias(float pre, float post, float bias, const PreampTubeCurve& tube);
    // Loads preamp tube curve i (coefficients and clip limits) and re-centres it
    // at the current bias. An index outside the table leaves the curve as it was.
    void poly4SetCurve(int i);
    // Loads power tube curve i; an index outside the table leaves the curve as it was.
    void rationalSetCurve(int i);
    // Re-centres the quartic at the current bias, or at t (the bias stays).
    void poly4UpdateDC();
    void poly4UpdateDCtoTargetBias(float t);
    void setBias(float v) { bias = v; }
    void setPreGain(float v) { preGain = v; }
    void setPostGain(float v) { postGain = v; }
    // The caller owns both tables: eight rows {s3, s2, s1, s0} and seven
    // ascending breakpoints.
    void cubic8Set(const float (*segments)[4], const float* breakpoints);

    void rationalProcess(const float* in, float* out, int n);
    void rational3Process(const float* in, float* out, int n);
    void rationalBiasProcess(const float* in, float* out, int n);
    void poly3BiasProcess(const float* in, float* out, int n);
    void poly4BiasProcess(const float* in, float* out, int n);
    // Without tables it writes silence.
    void cubic8Process(const float* in, float* out, int n);

    void vDSP_rationalProcess(const float* in, float* out, int n);
    void vDSP_rationalBiasProcess(const float* in, float* out, int n);
    void vDSP_poly3BiasProcess(const float* in, float* out, int n);
    void vDSP_poly4BiasProcess(const float* in, float* out, int n);
    // a.vDSP_poly4BiasProcess(wA, wA, n) and b's on wB, then dcA.DCBlockProcess
    // on wA and dcB's on wB, in one pass: the same samples, the blockers'
    // recursions overlapping the curves' lanes.
    static void vDSP_poly4BiasThenDcBlockPair(const AudioNonLinearCurve& a, const AudioNonLinearCurve& b,
                                              FiltOnePole& dcA, FiltOnePole& dcB, float* wA, float* wB, int n);
    // w = this biased rational of w minus b's of -w (mirrored) or of silence,
    // in one pass: the samples of the two block forms and a subtraction.
    void vDSP_rationalBiasDifference(const AudioNonLinearCurve& b, float* w, int n, bool mirrored) const;

    // Read-only views for owners and tests.
    float coefficient(int i) const { return c[i]; }
    float denominator(int i) const { return d[i]; }
    float getPreGain() const { return preGain; }
    float getPostGain() const { return postGain; }
    float getBias() const { return bias; }
    float clipLow() const { return lo; }
    float clipHigh() const { return hi; }
    float getDcOffset() const { return dcOffset; }
    // Name of the tube row last loaded, or nullptr.
    const char* tubeName() const { return tube; }

private:
    curveforms::RationalBias rationalBias() const;
    curveforms::QuarticBias quarticBias() const;
    void recentreAt(float point);
    float clipped(float x) const;
    float quartic(float u) const;
    // u held at the rational input limit, when one is set.
    float guarded(float u) const { return inputLimit > 0.0f && !(u < inputLimit) ? inputLimit : u; }

    float c[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float d[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float preGain = 1.0f;
    float bias = 0.0f;
    float postGain = 1.0f;
    float lo = -1.0f;
    float hi = 1.0f;
    float signThreshold = 0.0f;
    float unity = 1.0f;
    float dcOffset = 0.0f;
    float inputLimit = 0.0f;
    const float (*segments)[4] = nullptr;
    const float* breakpoints = nullptr;
    const char* tube = nullptr;
};
