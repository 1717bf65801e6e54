#pragma once

#include "Fx/Distortion/DrivePedalFrame.h"

// An OCD-type overdrive on the OCD curve and tone set, with an HP/LP voicing
// switch that moves its post low-pass and mid cut together.
class fxDistortionOCD : public DrivePedalFrame
{
public:
    enum Knob
    {
        Level,
        Tone,
        Drive,
        Voicing,
        KnobCount
    };

    fxDistortionOCD();

    // The switch is HP from 0.5 up, and its text says what runs.
    static bool isHighVoicing(float x) { return x >= 0.5f; }

protected:
    void applyOwnKnob(int index, float x) override;
};
