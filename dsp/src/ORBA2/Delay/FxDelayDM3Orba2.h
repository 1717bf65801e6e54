#pragma once

#include "Common/EchoTimeKnob.h"
#include "Common/GlidingDelayLine.h"
#include "Common/VoiceChain.h"
#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"

// The analog (bucket-brigade) delay: one gliding line per channel whose loop
// darkens and thins every repeat, a slow random wander of the delay time and
// a fixed voicing of the echoes; the dry signal passes untouched.
class FxDelayDM3Orba2 : public FxBase
{
public:
    enum Parameter
    {
        Time,
        EchoLevel,
        Feedback,
        FreeTime,
        Count
    };

    FxDelayDM3Orba2();

    // One jitter per host block, then the pieces.
    void process(float** inputs, float** outputs, int samples) override;
    using FxBase::process;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    // Clears the line; a loop state broken by a non-finite sample starts again.
    void reset() override;
    // Clears the line and jumps to the new time.
    void onBpmChanged() override;

    // Views for tests.
    float targetDelay() const { return line.target(); }
    float currentDelay() const { return line.delay(); }
    int lineLength() const { return line.length(); }
    float feedbackGain() const { return feedback; }
    float echoLevel() const { return level; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    bool freeTime() const { return value(FreeTime) > 0.5f; }
    void applyTime();

    float level = 0.0f;
    float feedback = 0.0f;
    float last = 0.0f;
    FiltOnePole loopHighPass;
    FiltBiquad loopLowPass;
    DelayJitter jitterRange{8.82f, 22.05f};
    GlidingDelayLine line;
    EchoTimeKnob timeKnob{0.03, 0.57, 599.0};
    VoiceChain voice;
    AutoBuffer wet;
};
