#pragma once

#include "Common/GlidingDelayLine.h"
#include "Common/VoiceChain.h"
#include "Core/AutoBuffer.h"
#include "Filters/FiltOnePole.h"
#include "ORBA/Delay/NineSecondDelayFrame.h"

// The DM3 analog delay: one line whose delay wobbles per block, repeats
// darkened by a 3 kHz low-pass on the way back, the DM3's voicing on the
// echoes, and the untouched dry signal. The time is a note value by default.
class FxDelayDM3 : public NineSecondDelayFrame
{
public:
    enum Parameter
    {
        Time,
        EchoLevel,
        Feedback,
        TimeUnit, // above 0.5: milliseconds ("ON"), else note values
        Count
    };

    FxDelayDM3();

    // One wobble per host block, then the pieces.
    void process(float** inputs, float** outputs, int samples) override;
    using NineSecondDelayFrame::process;
    // Follows the tempo with a glide: the line is kept.
    void onBpmChanged() override;

    float feedbackGain() const { return feedback; }
    float echoGain() const { return level; }

protected:
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    void prepareMember() override;
    void clearBrokenStates() override;
    double freeSeconds(float x) const override;

private:
    FiltOnePole loopLowPass;
    VoiceChain voice;
    DelayJitter wobble{8.82f, 22.05f};
    float wobbleNow = 0.0f;
    AutoBuffer echoes;
};
