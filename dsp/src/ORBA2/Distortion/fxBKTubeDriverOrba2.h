#pragma once

#include "Common/Distortion/OversampledCurveStage.h"
#include "Core/FxBase.h"
#include "Curves/AudioNonLinearCurve.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Tables/Taper.h"

// The BK Tube Driver remodel: a decibel input gain and a band-limited input
// (1000 Hz high-pass, a drive-moved low-pass) into the 12AX7 quartic with an
// input offset at twice the rate, a DC blocker, a treble shelf, a broad bass
// peak that falls in frequency as it rises, the level and a fixed 0.36.
class fxBKTubeDriverOrba2 : public FxBase
{
public:
    enum Knob
    {
        Level,
        Treble,
        Bass,
        Drive,
        KnobCount
    };

    fxBKTubeDriverOrba2();

    // Finite filter states survive a power cycle; a state a non-finite sample has broken is cleared.
    void reset() override;

    float driveDb() const { return driveInDb; }
    float driveGain() const { return driveLinear; }
    const FiltOnePole& inputLowPass() const { return lowPass; }
    const AudioNonLinearCurve& curve() const { return tube; }

    static constexpr float kOutputGain = 0.36f;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;

private:
    OversampledCurveStage stage;
    AudioNonLinearCurve tube;
    Taper level;
    FiltOnePole highPass, lowPass, dcBlocker;
    FiltBiquad trebleShelf, bassPeak;
    float driveInDb = 0.0f, driveLinear = 0.0f;
};
