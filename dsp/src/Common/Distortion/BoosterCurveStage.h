#pragma once

#include "Curves/AudioNonLinearCurve.h"
#include "Filters/FiltOnePole.h"
#include "Tables/Taper.h"

// Gains into the booster curve: +3 dB for the full-range boosters and the
// acoustic preamp, +6 dB for the valve drive and the treble boosters.
inline constexpr float kBoosterCurvePlus3Db = 1.4125376f;
inline constexpr float kBoosterCurvePlus6Db = 1.9952623f;

// Loads the boosters' curve: t = clip(pre x + 0.2, -0.60028, 1),
// y = (0.49206388 - 2.206259 t) / (1 - 0.6478665 t + 1.3620616 t^2). It inverts,
// is asymmetric and clips hard at either limit (-1 and 0.96634); silence
// maps to 0.0549374, which the DC blocker after it takes away.
void loadBoosterCurve(AudioNonLinearCurve& curve, float preGain = kBoosterCurvePlus3Db);

// The boost of the boosters at the base rate: a smoothed audio-taper gain, a
// DC blocker, the booster curve and a second DC blocker.
class BoosterCurveStage
{
public:
    BoosterCurveStage();

    void prepareForRate();
    void setBoost(float knob) { boost.setKnob(knob); }
    void setCurvePreGain(float pre) { curve.setPreGain(pre); }
    // in and out may be the same buffer.
    void process(const float* in, float* out, int n)
    {
        processWith(in, out, n,
                    [](AudioNonLinearCurve& c, float* io, int m) { c.vDSP_rationalBiasProcess(io, io, m); });
    }
    // The same chain with the curve run by the caller: runCurve(curve, io, n)
    // shapes the n samples in place (at the base rate or oversampled).
    template <typename RunCurve>
    void processWith(const float* in, float* out, int n, RunCurve&& runCurve)
    {
        boost.process(in, out, n);
        dcBefore.DCBlockProcess(out, out, n);
        runCurve(curve, out, n);
        dcAfter.DCBlockProcess(out, out, n);
    }
    void reset()
    {
        dcBefore.reset();
        dcAfter.reset();
    }
    bool stateIsFinite() const { return dcBefore.stateIsFinite() && dcAfter.stateIsFinite(); }

    const Taper& gain() const { return boost; }
    const AudioNonLinearCurve& shape() const { return curve; }

private:
    Taper boost;
    FiltOnePole dcBefore, dcAfter;
    AudioNonLinearCurve curve;
};
