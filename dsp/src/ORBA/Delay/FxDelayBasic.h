#pragma once

#include "Filters/FiltBiquad.h"
#include "ORBA/Delay/NineSecondDelayFrame.h"

// The digital delay: one line with feedback, a free (1 ms to 1 s) or
// tempo-synced time and a high shelf that darkens only the echoes; the dry
// signal passes at unity.
class FxDelayBasic : public NineSecondDelayFrame
{
public:
    enum Parameter
    {
        Time,
        Feedback,
        Level,
        Tone,
        Sync, // 0 = on: the time follows the tempo
        Count
    };

    FxDelayBasic();

    BiquadCoeffs shelfCoeffs() const { return shelf.coeffs(); }

protected:
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    void clearBrokenStates() override;
    std::wstring millisecondsText(float ms) const override;

private:
    FiltBiquad shelf;
};
