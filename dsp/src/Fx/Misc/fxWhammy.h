#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Fx/Misc/SoundTouchVoice.h"

// The first-generation whammy: a pedal, smoothed once per block, either bends
// the whole signal between unison and an interval (pitch-bend mode) or sets a
// harmony interval blended with the dry signal (harmony mode). The pitch
// shifting is SoundTouch's time-stretch and resample.
class fxWhammy : public FxBase
{
public:
    enum Knob
    {
        Interval,
        Level,
        Mode,
        Pedal,
        Reserved4,
        Reserved5,
        KnobCount
    };

    static constexpr int kLastSetting = 10;

    fxWhammy();

    // The shift of `setting` (0..10) at pedal position c in either mode.
    static SoundTouchVoice::Shift shiftFor(bool harmony, int setting, float c);

    int setting() const { return intervalSetting; }
    bool harmonyMode() const { return harmony; }
    float level() const { return outputLevel; }
    float pedalPosition() const { return pedal; }
    // The pitch factor SoundTouch runs at.
    double pitchFactor() const { return voice.pitchFactor(); }
    // How many times the shift has been changed since construction.
    long shiftChanges() const { return changes; }

    // The pipe restarts only when a non-finite sample has reached it.
    void reset() override;

protected:
    void applyParameter(int index, float value) override;
    void process(float** inputs, float** outputs, int samples) override;
    using FxBase::process;
    void processChannel(float* in, float* out, int n) override;

private:
    // Once per host block: the pedal glide and the shift it asks for.
    void glideAndShift();

    AutoBuffer work;
    bool passDry = false;
    float outputLevel = 0.0f;
    float pedal = 0.0f;
    float pedalTarget = 0.0f;
    bool harmony = false;
    int intervalSetting = 0;
    long changes = 0;
    bool voiceBroken = false;
    SoundTouchVoice voice;
};
