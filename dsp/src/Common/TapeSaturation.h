#pragma once

#include "Curves/AudioNonLinearCurve.h"

// The saturation in front of the tape heads of the tape echoes: a
// polarity-inverting quartic clipped at its two turning points.
class TapeSaturation
{
public:
    TapeSaturation();
    void process(const float* in, float* out, int n) { curve.poly4BiasProcess(in, out, n); }
    AudioNonLinearCurve& shape() { return curve; }

private:
    AudioNonLinearCurve curve;
};
