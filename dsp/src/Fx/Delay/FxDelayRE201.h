#pragma once

#include "Filters/FiltOnePole.h"
#include "Fx/Delay/FirstGenerationDelayFrame.h"

// "DelayRe201": a tape-echo style delay of 100 ms to 1 s with the jitter and
// voice chain of the vintage delay and a tone low-pass on the echoes.
class FxDelayRE201 : public FirstGenerationDelayFrame
{
public:
    enum Parameter
    {
        Intensity,
        Level,
        Tone,
        Time,
        Sync, // on at 0.5 and below
        Count
    };

    FxDelayRE201();

protected:
    float freeDelay(float x) const override;
    void filterOutput(float* out, int n) override { tone.process(out, out, n); }
    void clearBrokenStates() override;
    void applyParameter(int index, float value) override;

private:
    FiltOnePole tone;
};
