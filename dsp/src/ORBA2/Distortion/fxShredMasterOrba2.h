#pragma once

#include "Common/Distortion/OversampledCurveStage.h"
#include "Core/FxBase.h"
#include "Curves/AudioNonLinearCurve.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Tables/Taper.h"

// The contour peak of the ShredMaster remodel: two segments meeting at knob
// 0.5 (-3.5 dB, 300 Hz, Q 0.2).
struct ShredContour
{
    float db, hz, q;
};
ShredContour shredContour(float knob);
// The gain knob in dB: 38 P(x) - 38, P the type 5 taper (-38 dB at 0).
float shredGainDb(float knob);

// The ShredMaster remodel: a band-limited input (1200 Hz low-pass, 1000 Hz
// high-pass) with a decibel gain law, the shared rational drive curve at pre
// gain 3 at twice the rate, a DC blocker, bass and treble shelves, a fixed
// -3.5 dB shelf below 4000 Hz, the two-segment contour peak and the master.
class fxShredMasterOrba2 : public FxBase
{
public:
    enum Knob
    {
        Gain,
        Bass,
        Contour,
        Treble,
        Master,
        KnobCount
    };

    fxShredMasterOrba2();

    // Finite filter states survive a power cycle; a state a non-finite sample has broken is cleared.
    void reset() override;

    float gainDb() const { return gainInDb; }
    float gain() const { return gainLinear; }
    const AudioNonLinearCurve& curve() const { return shape; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;

private:
    OversampledCurveStage stage;
    AudioNonLinearCurve shape;
    Taper master;
    FiltOnePole dcBlocker, lowPass, highPass;
    FiltBiquad bassShelf, trebleShelf, contourPeak, fixedShelf;
    float gainInDb = 0.0f, gainLinear = 0.0f;
};
