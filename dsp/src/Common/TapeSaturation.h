#pragma once

#include "Curves/AudioNonLinearCurve.h"
#include "Filters/FiltOnePole.h"

// The saturation in front of the tape heads of the tape echoes: a
// polarity-inverting quartic clipped at its two turning points.
//
// The quartic is lopsided, so a loud signal leaves a negative offset; where
// nothing after the curve stops DC (feedback loops, a wet path added to the
// dry), `processBlocked` follows it with a blocker far below the guitar's
// range. Its users set it for the running rate (`prepareBlocker`) and clear it
// with their state (the curve itself holds none).
class TapeSaturation
{
public:
    static constexpr float kBlockerHz = 5.0f;

    TapeSaturation();
    void process(const float* in, float* out, int n) { curve.poly4BiasProcess(in, out, n); }
    void processBlocked(const float* in, float* out, int n)
    {
        curve.poly4BiasProcess(in, out, n);
        blocker.DCBlockProcess(out, out, n);
    }
    void prepareBlocker() { blocker.DCBlockSetFc(kBlockerHz); }
    void reset() { blocker.reset(); }
    bool stateIsFinite() const { return blocker.stateIsFinite(); }
    AudioNonLinearCurve& shape() { return curve; }

private:
    AudioNonLinearCurve curve;
    FiltOnePole blocker;
};
