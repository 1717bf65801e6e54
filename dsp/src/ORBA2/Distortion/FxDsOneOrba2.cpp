/*
 * Distorts a block through a fixed equaliser, a tube curve whose operating point follows the
 * signal level, and a tone stage. The distortion and tone knobs only set targets; processing moves
 * the tone once per block and the drive once per oversampled sample, and keeps both, with the
 * envelope, for the next block. Filters are designed on each rate change, and the tone bands again
 * on every block.
 */
#include "ORBA2/Distortion/FxDsOneOrba2.h"
#include "Core/Glide.h"

#include "Core/ClearStates.h"
#include "Core/VectorOps.h"
#include "Curves/SplitRationalCurve.h"

#include <cmath>

namespace
{
constexpr ParameterRow kDsOneOrba2Knobs[FxDsOneOrba2::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

constexpr int k12BH7 = 4;
// Designed against the base rate, so on the doubled rate it acts at 72 Hz.
constexpr float kOversampledHighPassHz = 72 / OversampledCurveStage::kFactor;
constexpr float kDsOneOrba2Smoothing = 0.01f;
constexpr float kDriveSmoothing = 0.001f;
} // namespace

DsOneToneBands dsOneToneBands(float a)
{
    // A triangle: 0 at both ends, 1 at a = 0.5. There the mid cut is 4.8 dB at 500 Hz and both
    // shelves are flat; a = 0 gives +5.5 dB lows and -5.5 dB highs.
    const float m = a < 0.5f ? 2.0f * a : (a - 0.5f) * -2.0f + 1.0f;
    return {static_cast<float>(-4.8 * static_cast<double>(m)), 750.0f - 500.0f * a, (1.0f - a) * 11.0f - 5.5f,
            11.0f * a - 5.5f, 400.0f * a + 600.0f};
}

DsOneDrive dsOneDrive(float x)
{
    const float exponent = static_cast<float>((26.5 * static_cast<double>(x) - 9.0) / 20.0);
    // The envelope scale falls as the gain rises: x = 0 gives 0.355 and 0.2, x = 1 gives 7.5 and
    // 0.01.
    return {powf(10.0f, exponent), static_cast<float>(0.2 - 0.19 * static_cast<double>(x))};
}

FxDsOneOrba2::FxDsOneOrba2() : FxBase(kDsOneOrba2Knobs, KnobCount)
{
    level.setType(3);
    // The set-up order leaves the curve centred at 0.2 and then moves the
    // offset to 0.15, so silence gives 0.0227, which the high-passes remove.
    tube.setPoly4Bias(1.0f, 0.158489317f, 0.2f, s_preTubeDatabase[k12BH7]);
    tube.poly4SetCurve(k12BH7);
    tube.setBias(0.15f);
    start();
}

void FxDsOneOrba2::prepareForRate()
{
    stage.prepareForRate();
    envelopeCoeff = oversampledEnvelopeCoefficientSingleExp(LibCommon::sampleRate);
    oversampledHighPass.setHPF(kOversampledHighPassHz);
    preEq[0].setLS(-40.0f, 40.0f, 2.0f);
    preEq[1].setHS(35.0f, 40.0f, 2.0f);
    preEq[2].setPK(9.0f, 100.0f, 0.6f);
    preEq[3].setPK(-15.0f, 16000.0f, 0.7f);
    dcIn.DCBlockSetFc(20.0f);
    dcOut.DCBlockSetFc(20.0f);
    // Uses the smoothed tone, not its target, so a rate change causes no jump.
    updateToneKnob();
}

void FxDsOneOrba2::applyParameter(int index, float x)
{
    if (index == Level)
        level.setKnob(x);
    else if (index == Tone)
        toneTarget = x;
    else if (index == Distortion)
        target = dsOneDrive(x);
}

void FxDsOneOrba2::updateToneKnob()
{
    const DsOneToneBands b = dsOneToneBands(tone);
    toneBands[0].setPK(b.midDb, b.midHz, 0.7f);
    toneBands[1].setLS(b.lowShelfDb, 500.0f, 3.0f);
    toneBands[2].setHS(b.highShelfDb, b.highShelfHz, 2.0f);
}

void FxDsOneOrba2::processChannel(float* in, float* out, int n)
{
    tone = gliderule::InFloat::next(tone, toneTarget, kDsOneOrba2Smoothing);
    updateToneKnob();
    dcIn.DCBlockProcess(in, out, n);
    FiltBiquad* pre[4] = {&preEq[0], &preEq[1], &preEq[2], &preEq[3]};
    FiltBiquad::processCascade(pre, 4, out, out, n);
    stage.run(out, n, [this](float* w, int m) {
        // Working copies; they must be written back after the loop, or the drive and envelope
        // would lose their progress at each block.
        float d = drive;
        float e = envelopeValue;
        const float goal = target.target;
        const float scale = target.envelopeScale;
        const float c = envelopeCoeff;
        for (int i = 0; i < m; ++i)
        {
            d = gliderule::InFloat::next(d, goal, kDriveSmoothing);
            const float v = d * w[i];
            e = gliderule::InFloat::next(e, (v < 0.0f ? -v : v) * scale, c);
            w[i] = v - e;
        }
        drive = d;
        envelopeValue = e;
        tube.vDSP_poly4BiasProcess(w, w, m);
        oversampledHighPass.HPF_Process(w, w, m);
    });
    FiltBiquad* toneChain[3] = {&toneBands[0], &toneBands[1], &toneBands[2]};
    FiltBiquad::processCascade(toneChain, 3, out, out, n);
    dcOut.DCBlockProcess(out, out, n);
    level.process(out, out, n);
    vops::scale(out, kOutputGain, out, n);
}

void FxDsOneOrba2::reset()
{
    // The envelope feeds on its own last value, so a NaN would never leave it; the drive takes
    // only knob values.
    if (!std::isfinite(envelopeValue))
        envelopeValue = 0.0f;
    clearBrokenStates(dcIn, dcOut, preEq, toneBands, oversampledHighPass);
}
