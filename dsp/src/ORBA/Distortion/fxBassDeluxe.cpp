/*
 * Runs a gated, band-limited overdrive and mixes it with the dry input. applyParameter redesigns
 * filters at once but only moves the goals of blend and level; processChannel then glides toward
 * those goals sample by sample. The wet path is built in out while in stays intact for the final
 * mix. Gate, filter and glide states carry over from one block to the next.
 */
#include "ORBA/Distortion/fxBassDeluxe.h"

#include "Common/Distortion/ToneKnobTables.h"
#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/Glide.h"

#include <cmath>

namespace
{
// The cut corners follow their knobs past the ends (see bassDeluxeLowCutHz);
// the section designs hold whatever corner results.
constexpr ParameterRow kBassDeluxeKnobs[fxBassDeluxe::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},   {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},   {nullptr, 0.5f, law::tenths()}, {nullptr, 0.0f, law::physical()},
    {nullptr, 1.0f, law::physical()},
};

constexpr int kBassDeluxeAudioTaperType = 3;
constexpr float kBassDeluxeDcBlockerPole = 0.997f;
constexpr double kGateCornerHz = 30.0;
constexpr float kCutQ = 0.7f;
} // namespace

float bassDeluxeLowCutHz(float x, float previous)
{
    if (x < 1.0f)
        return 125.0f + 1625.0f * audioTaper(x);
    // NaN fails both tests and so falls back to the previous corner.
    return x == 1.0f ? 1750.0f : previous;
}

fxBassDeluxe::fxBassDeluxe() : FxBase(kBassDeluxeKnobs, KnobCount)
{
    gain.setType(kBassDeluxeAudioTaperType);
    curve.setShape(kTS9Curve);
    start();
}

void fxBassDeluxe::prepareForRate()
{
    curve.prepareForRate();
    // The gate's corner is reckoned on the rate in whole hertz.
    const double wholeHz = static_cast<double>(static_cast<int>(LibCommon::sampleRate));
    // One-pole smoothing step for the gate, about 0.0043 at 44100 Hz. A zero rate would divide by
    // zero, so the step becomes 1 and the gate follows its target at once.
    gateStep =
        wholeHz > 0.0
            ? static_cast<float>(1.0 - std::exp(-2.0 * static_cast<double>(LibCommon::pi) * kGateCornerHz / wholeHz))
            : 1.0f;
    dcBlocker.DCBlockSet(kBassDeluxeDcBlockerPole);
    tone.setKnobTables(kToneKnobMuff);
}

void fxBassDeluxe::applyParameter(int index, float x)
{
    switch (index)
    {
    case Blend: blendGoal = x; break;
    case Level: levelGoal = static_cast<float>(dbToGainDouble(28.0f * x - 14.0f)); break;
    case Tone: tone.setKnob(x); break;
    case Gain: gain.setKnob(x); break;
    // At 0 the threshold is 0, which every finite sample meets, so the gate opens and stays open.
    case GateThreshold: threshold = static_cast<float>(0.03 * static_cast<double>(x)); break;
    case LowCut:
        lowCutCorner = bassDeluxeLowCutHz(x, lowCutCorner);
        lowCut.setHP(0.0f, lowCutCorner, kCutQ);
        break;
    case HighCut:
        highCutCorner = 9940.0f * x + 60.0f;
        highCut.setLP(0.0f, highCutCorner, kCutQ);
        break;
    default: break;
    }
}

void fxBassDeluxe::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float open = std::fabs(in[i]) >= threshold ? 1.0f : 0.0f;
        // A weighted mean of the old gate and 0 or 1, so the gate stays within 0..1 and never
        // takes up a NaN from the input.
        gate = (1.0f - gateStep) * gate + gateStep * open;
        out[i] = in[i] * gate;
    }
    FiltBiquad* cuts[] = {&highCut, &lowCut};
    FiltBiquad::processCascade(cuts, 2, out, out, n);
    gain.process(out, out, n);
    curve.process(out, n);
    dcBlocker.DCBlockProcess(out, out, n);
    tone.process(out, out, n);
    for (int i = 0; i < n; ++i)
    {
        blendNow = gliderule::InDouble::next(blendNow, blendGoal, 0.01);
        levelNow = gliderule::InDouble::next(levelNow, levelGoal, 0.01);
        out[i] = levelNow * ((1.0f - blendNow) * in[i] + blendNow * out[i]);
    }
}

void fxBassDeluxe::reset()
{
    clearBrokenStates(highCut, lowCut, dcBlocker, tone);
}
