#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltOnePole.h"

// Four-band graphic equaliser: one-pole low-passes at 400, 1000 and 2500 Hz
// split the input into four bands that add up to the input again, each band
// scaled by its own gain (-15..+15 dB), then an output level.
class fxGraphicalEQ7 : public FxBase
{
public:
    enum Parameter
    {
        Below400Hz,
        From400To1000Hz,
        From1000To2500Hz,
        Above2500Hz,
        Level,
        Count
    };

    fxGraphicalEQ7();

    // Filter states survive a power cycle; only a history broken by a
    // non-finite sample is cleared.
    void reset() override;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    static constexpr int kBands = 4;
    static constexpr int kSplits = 3;

    float bandGain[kBands] = {};
    float levelGain = 0.0f;
    FiltOnePole split[kSplits];
    AutoBuffer below[kSplits]; // the input below each split corner
};
