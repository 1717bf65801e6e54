#pragma once

#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"

// "mivo.peaveyeq": an eight-band graphic equaliser with fixed centres and an
// output level. Every knob spans -15 to +15 dB; 0.5 is flat.
class mivoPeaveyEQ : public FxBase
{
public:
    static constexpr int kBands = 8;
    static constexpr int kNumParameters = kBands + 1;
    static constexpr int kLevel = kBands;
    // The sixth centre is 2000 Hz, not the octave step's 3200 Hz.
    static constexpr float kCentresHz[kBands] = {100.0f, 200.0f, 400.0f, 800.0f, 1600.0f, 2000.0f, 4000.0f, 6400.0f};

    mivoPeaveyEQ();

    BiquadCoeffs bandCoeffs(int band) const { return filters[band].coeffs(); }
    float levelGain() const { return level; }

    void reset() override;

protected:
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    FiltBiquad filters[kBands];
    float level = 1.0f;
};
