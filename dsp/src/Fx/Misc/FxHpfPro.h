#pragma once

#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Tables/Taper.h"

// The bass high-pass: a second-order high-pass from 35 to 200 Hz, then a
// smoothed output level along the audio taper and a fixed +6 dB.
// Knobs: 0 corner, 1 output level.
class FxHpfPro : public FxBase
{
public:
    enum Knob
    {
        Corner = 0,
        Level = 1,
        KnobCount = 2,
    };

    static constexpr float kOutputGain = 2.0f;

    FxHpfPro();

    // The filter state and the gliding level survive a power cycle; only a
    // history made infinite or NaN by a bad sample is cleared.
    void reset() override;

    // The corner in Hz of knob x: 165 x + 35 in double, kept as float.
    static float corner(float x) { return static_cast<float>(165.0 * static_cast<double>(x) + 35.0); }
    float currentCorner() const { return cornerHz; }
    const Taper& level() const { return levelTaper; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    FiltBiquad highPass;
    Taper levelTaper;
    float cornerHz = 0.0f;
};
