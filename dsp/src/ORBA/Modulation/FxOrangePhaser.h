#pragma once

#include "ORBA/Modulation/PairedPhaserFrame.h"

// Two-knob phaser (sweep width on the taper-4 curve, linear rate) with a
// fixed resonance: four all-pass sections per channel, both channels swept
// in phase. A one-channel block writes output 0 only.
class FxOrangePhaser : public PairedPhaserFrame
{
public:
    enum Parameter
    {
        SweepWidth,
        Rate,
        Count
    };

    FxOrangePhaser();

    float widthNow() const { return width; }

    static constexpr int kSections = 4;
    static constexpr float kFeedback = 0.6f;

protected:
    void applyParameter(int index, float x) override;

private:
    void runChannel(PhaserCore& phaser, const float* in, float* out, int n) override;

    float width = 0.0f;
    float rate = 0.0f;
};
