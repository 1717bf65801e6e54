#pragma once

#include "Core/FxBase.h"
#include "Core/Glide.h"

// One-knob volume pedal: the gain glides 0.1 % of the way per sample toward
// the audio taper of the knob. A new instance starts at unity gain.
class FxVolume : public FxBase
{
public:
    enum Knob
    {
        Volume = 0,
        KnobCount = 1,
    };

    FxVolume();

    // Channel 0 of the block only.
    void process(const ProcessParam& param) override;
    void process(float**, float**, int) override {}

    float targetGain() const { return gain.targetValue(); }
    float currentGain() const { return gain.value(); }

protected:
    void applyParameter(int index, float value) override;

private:
    Glide gain;
};
