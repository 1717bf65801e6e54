#pragma once

#include "Core/FxBase.h"
#include "Filters/FiltOnePole.h"

// The first-generation hiss filter: a one-pole low-pass whose corner falls
// from 5000 Hz at 0 to 700 Hz at 1. Knob 0: amount of filtering.
class FxNoiseFilter : public FxBase
{
public:
    enum Knob
    {
        Amount = 0,
        KnobCount = 1,
    };

    FxNoiseFilter();

    // The filter state survives a power cycle; only a history made infinite
    // or NaN by a bad sample is cleared.
    void reset() override;

    // The corner in Hz of amount x.
    static float corner(float x) { return (1.0f - x) * 4300.0f + 700.0f; }
    float currentCorner() const { return cornerHz; }

protected:
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    FiltOnePole lowPass;
    float cornerHz = 0.0f;
};
