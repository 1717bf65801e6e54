/*
 * Turning the tone knob retunes both filters to one corner, while each channel's finished block
 * runs in place through its own filter, so channels share no filter state.
 */
#pragma once

#include "Filters/FiltOnePole.h"
#include "Fx/Modulation/ChorusFrame.h"

// Two-channel chorus with a one-pole tone low-pass on each output.
class FxChorusAnalog : public ChorusFrame
{
public:
    enum Parameter
    {
        Mix,
        Rate,
        Depth,
        Tone,
        Count
    };

    FxChorusAnalog();
    void reset() override;

    float toneHz() const { return toneCorner; }

protected:
    void applyParameter(int index, float x) override;
    void finishChannel(int channel, float* out, int n) override;

private:
    FiltOnePole tone[2];
    // In Hz: 500 at knob 0, 8500 at 1; the default 0.8 gives 6900.
    float toneCorner = 0.0f;
};
