#pragma once

#include "Fx/Modulation/FirstGenModulationFrame.h"
#include "ORBA/Modulation/PhaserCore.h"

// Two-knob phaser (sweep width on the taper-4 curve, linear rate) with a
// fixed resonance: four all-pass sections per channel, both channels swept
// in phase. A one-channel block writes output 0 only.
class FxOrangePhaser : public FirstGenModulationFrame
{
public:
    enum Parameter
    {
        SweepWidth,
        Rate,
        Count
    };

    FxOrangePhaser();
    void reset() override;

    const PhaserCore& core(int channel) const { return phasers[channel]; }
    float widthNow() const { return width; }

    static constexpr int kSections = 4;
    static constexpr float kFeedback = 0.6f;

protected:
    void applyParameter(int index, float x) override;

private:
    void processPair(float* const* in, float* const* out, int n, bool stereo) override;
    void runChannel(PhaserCore& phaser, const float* in, float* out, int n);

    PhaserCore phasers[2];
    float width = 0.0f;
    float rate = 0.0f;
};
