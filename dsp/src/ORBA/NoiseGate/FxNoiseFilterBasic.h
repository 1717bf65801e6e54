#pragma once

#include "Core/FxBase.h"
#include "Filters/FiltOnePole.h"

// A one-pole low-pass hiss filter. Knob 0: amount, the corner falling from
// 5000 Hz at 0 to 1500 Hz at 1.
class FxNoiseFilterBasic : public FxBase
{
public:
    enum Knob
    {
        Amount = 0,
        KnobCount = 1,
    };

    FxNoiseFilterBasic();

    void reset() override { lowPass.reset(); }

    // The corner in Hz of amount x.
    static float corner(float x) { return (1.0f - x) * 3500.0f + 1500.0f; }
    float currentCorner() const { return cornerHz; }

protected:
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    FiltOnePole lowPass;
    float cornerHz = 0.0f;
};
