/*
 * Shapes a block through a rational curve at twice the sample rate. The constructor only sizes the
 * work buffer, so the owner loads a shape and calls prepareForRate before process.
 */
#include "Common/Distortion/RationalCurveStage.h"

#include "Core/BlockChunk.h"

void loadRationalShape(AudioNonLinearCurve& curve, const RationalShape& s)
{
    curve.setRational(s.pre, s.post, s.a0, s.a1, s.a2, s.b0, s.b1, s.b2);
    curve.setRationalInputLimit(s.inputLimit);
}

RationalCurveStage::RationalCurveStage()
{
    work.growTo(kFactor * kMaxChunkSamples);
}

void RationalCurveStage::setGains(float pre, float post)
{
    // These override the loaded shape's gains until the next setShape, which writes both again.
    curve.setPreGain(pre);
    curve.setPostGain(post);
}

void RationalCurveStage::prepareForRate()
{
    antiAlias.setUpSampleFactor(kFactor);
}

void RationalCurveStage::process(float* io, int n)
{
    if (n <= 0)
        return;
    float* w = work.growTo(kFactor * n);
    const int m = kFactor * n;
    upDown.upSample(io, w, kFactor, n);
    curve.vDSP_rationalProcess(w, w, m);
    antiAlias.firDecimate(w, io, kFactor, n);
}
