#pragma once

#include "Common/ReverseDelayKnobs.h"
#include "Filters/FiltOnePole.h"
#include "Fx/Delay/FirstGenerationDelayFrame.h"

// "DelayReverse": the reverse read-out on the fixed first-generation line,
// with a tone low-pass over the output. Output: lowpass(dry + level x
// reversed) + dry.
class FxDelayReverse : public FirstGenerationDelayFrame, public ReverseDelayKnobs
{
public:
    FxDelayReverse();

    float levelGain() const { return level; }
    const ReverseReadout& readout() const { return backward; }

protected:
    float freeDelay(float x) const override;
    void filterOutput(float* out, int n) override { tone.process(out, out, n); }
    void prepareMember() override;
    void clearBrokenStates() override;
    void applyParameter(int index, float value) override;

private:
    FiltOnePole tone;
};
