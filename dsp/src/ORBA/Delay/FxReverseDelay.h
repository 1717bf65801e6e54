#pragma once

#include "Common/PedalDelayLine.h"
#include "Common/ReverseReadout.h"
#include "Core/FxBase.h"
#include "Filters/FiltOnePole.h"
#include "Tempo/DelayBPM.h"

// The reverse delay: the input is recorded forward and played back backwards
// in cross-faded stretches (ReverseReadout); the reversed signal feeds back
// into the line and a one-pole low-pass sets the tone of the whole output.
// Output: lowpass(dry + level x reversed) + dry.
class FxReverseDelay : public FxBase
{
public:
    enum Parameter
    {
        Level,
        Feedback,
        Tone,
        Time,
        Sync, // 0 = on: the time follows the tempo
        Count
    };

    FxReverseDelay();

    void reset() override;
    void onBpmChanged() override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    // Views for tests.
    float targetDelay() const { return target; }
    float currentDelay() const { return delay; }
    float levelGain() const { return level; }
    int lineLength() const { return line.length(); }
    const ReverseReadout& readout() const { return reader; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    void applyTime();

    PedalDelayLine line;
    ReverseReadout reader;
    DelayBPM notes;
    FiltOnePole tone;
    float delay = 0.0f;
    float target = 0.0f;
    float last = 0.0f;
    float feedback = 0.0f;
    float level = 0.0f;
    float syncSwitch = 1.0f;
};
