#pragma once

#include "Common/Distortion/RationalDriveFrame.h"
#include "Filters/FiltBiquad.h"

// The overdrive with the OCD tone set: the TS9 skeleton with a type 1 drive
// taper and a switchable 750 Hz mid boost ahead of the high-pass.
class fxOverdrivePro : public RationalDriveFrame
{
public:
    enum Knob
    {
        Drive,
        Tone,
        Level,
        MidBoost,
        MidBoostSwitch, // "ON" (the boost runs) below 0.5
        KnobCount
    };

    fxOverdrivePro();

    // The frame's states and the mid boost's, which one non-finite sample
    // breaks as well.
    void reset() override;

    bool midBoostRuns() const { return value(MidBoostSwitch) < 0.5f; }
    const FiltBiquad& midBoostSection() const { return midBoost; }

protected:
    void inputStage(float* in, float* out, int n) override;
    void applyOwnKnob(int index, float value) override;

private:
    FiltBiquad midBoost;
};
