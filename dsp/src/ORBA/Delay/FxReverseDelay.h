#pragma once

#include "Common/ReverseDelayKnobs.h"
#include "Common/ReverseReadout.h"
#include "Filters/FiltOnePole.h"
#include "ORBA/Delay/NineSecondDelayFrame.h"

// The reverse delay: the input is recorded forward and played back backwards
// in cross-faded stretches (ReverseReadout); the reversed signal feeds back
// into the line and a one-pole low-pass sets the tone of the whole output.
// Output: lowpass(dry + level x reversed) + dry.
class FxReverseDelay : public NineSecondDelayFrame, public ReverseDelayKnobs
{
public:
    FxReverseDelay();

    float levelGain() const { return level; }
    const ReverseReadout& readout() const { return reader; }

protected:
    void prepareMember() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    void clearBrokenStates() override;

private:
    ReverseReadout reader;
    FiltOnePole tone;
};
