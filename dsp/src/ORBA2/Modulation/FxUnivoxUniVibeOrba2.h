#pragma once

#include "Common/FirstOrderAllPass.h"
#include "Common/Modulation/ModulationModelFrame.h"
#include "Core/AutoBuffer.h"
#include "Filters/FiltBiquad.h"
#include "Modulation/LFO.h"

// Univox Uni-Vibe, third generation: two all-pass stages whose coefficient
// follows the fourth root of a sine sweep, a -12 dB shelf at 5 kHz and a
// gliding mix with the dry signal. CHORUS mode blends the stages half and
// half with the input first and lifts the output by 3 dB. One instance per
// channel.
class FxUnivoxUniVibeOrba2 : public ModulationModelFrame
{
public:
    enum Parameter
    {
        Speed,
        Mode,
        Intensity,
        Count
    };

    FxUnivoxUniVibeOrba2();

    // The mix starts again from dry and glides back; the stages carry on
    // (only state broken by a non-finite sample is cleared).
    void reset() override;

    bool chorusMode() const { return chorus; }
    const LFO& sweep() const { return lfo; }
    float speedHz() const { return speed; }
    float sweepOffset() const { return offset; }
    float mixTarget() const { return mixGoal; }
    float mixNow() const { return mix; }
    float outputGain() const { return gain; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;

private:
    LFO lfo;
    FirstOrderAllPass<float> stages[2];
    FiltBiquad shelf;
    AutoBuffer work;
    AutoBuffer sweepValues;
    float speed = 0.0f;
    float offset = 0.0f;
    bool chorus = false;
    float gain = 1.0f;
    float mixGoal = 1.0f;
    float mix = 0.0f;
};
