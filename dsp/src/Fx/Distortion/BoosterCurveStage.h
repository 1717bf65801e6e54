#pragma once

#include "Curves/AudioNonLinearCurve.h"
#include "Filters/FiltOnePole.h"
#include "Tables/Taper.h"

// Loads the boosters' curve: t = clip(1.4125376 x + 0.2, -0.60028, 1),
// y = (0.49206388 - 2.206259 t) / (1 - 0.6478665 t + 1.3620616 t^2). It inverts,
// is asymmetric and clips hard at either limit (-1 and 0.96634); silence
// maps to 0.0549374, which the DC blocker after it takes away.
void loadBoosterCurve(AudioNonLinearCurve& curve);

// The boost of the first-generation boosters at the base rate: a smoothed
// audio-taper gain, a DC blocker, the booster curve and a second DC blocker.
class BoosterCurveStage
{
public:
    BoosterCurveStage();

    void prepareForRate();
    void setBoost(float knob) { boost.setKnob(knob); }
    // in and out may be the same buffer.
    void process(const float* in, float* out, int n);
    void clearState()
    {
        dcBefore.clearState();
        dcAfter.clearState();
    }

    const Taper& gain() const { return boost; }

private:
    Taper boost;
    FiltOnePole dcBefore, dcAfter;
    AudioNonLinearCurve curve;
};
