#pragma once

#include "Filters/FiltBiquad.h"

// One second-order section of a drive pedal's chain: fixed, or with its gain
// moved by a knob along gain = dbPerKnob x + db (in float).
struct KnobBand
{
    static constexpr int kFixed = -1;
    enum Kind
    {
        None,
        Peak,      // setPK(gain, hz, q)
        LowShelf,  // setLS(gain, hz, q)
        HighShelf, // setHS(gain, hz, q)
        HighPass,  // setHP(gain, hz, q)
    };
    Kind kind = None;
    int knob = kFixed;
    float dbPerKnob = 0.0f;
    float db = 0.0f;
    float hz = 1000.0f;
    float q = 1.0f;

    float gainAt(float x) const { return dbPerKnob * x + db; }

    // Designs `section` for the knob value x (ignored by a fixed band).
    void design(FiltBiquad& section, float x) const
    {
        const float gain = knob == kFixed ? db : gainAt(x);
        switch (kind)
        {
            case Peak: section.setPK(gain, hz, q); break;
            case LowShelf: section.setLS(gain, hz, q); break;
            case HighShelf: section.setHS(gain, hz, q); break;
            case HighPass: section.setHP(gain, hz, q); break;
            case None: break;
        }
    }
};
