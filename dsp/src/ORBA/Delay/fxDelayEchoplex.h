#pragma once

#include "Common/EchoTimeKnob.h"
#include "Common/GlidingDelayLine.h"
#include "Common/TapeSaturation.h"
#include "Common/VoiceChain.h"
#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "ORBA/Delay/TapeEchoHead.h"

// The Echoplex tape echo: a saturating preamp in front of one tape head per
// channel, whose delay wobbles per block and whose repeats darken through a
// 3 kHz low-pass on the way back; two shelves and the echo voicing shape the
// echoes, and a spread moves one side's echoes into the other.
class fxDelayEchoplex : public FxBase
{
public:
    enum Parameter
    {
        InputLevel,
        Feedback,
        EchoLevel,
        Time,
        Tone,
        Bass,
        Spread,
        Sync, // above 0.5: milliseconds, else note values
        Count
    };

    fxDelayEchoplex();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    // Silences both tapes; positions, delays and filters go on.
    void reset() override;
    void onBpmChanged() override;

    // Views for tests.
    float targetDelay() const { return channels[0].head.targetDelay(); }
    float currentDelay(int channel) const { return channels[channel].head.currentDelay(); }
    int lineLength() const { return channels[0].head.length(); }
    float feedbackGain() const { return channels[0].head.feedback; }
    float echoGain() const { return echoLevel; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    struct Channel
    {
        Channel();
        void clearBrokenStates();

        TapeEchoHead head;
        FiltOnePole inputHighPass;
        FiltOnePole loopLowPass;
        FiltBiquad tone;
        FiltBiquad bass;
        VoiceChain voice;
        AutoBuffer work;
    };

    bool freeTime() const { return value(Sync) > 0.5f; }
    void applyTime();
    // One channel's echoes of `in` into its work buffer.
    void runChannel(Channel& ch, const float* in, int n);

    Channel channels[2];
    TapeSaturation preamp;
    EchoTimeKnob timeKnob{0.08, 0.62};
    DelayJitter wow{8.82f, 22.05f};
    float inputGain = 1.0f;
    float echoLevel = 0.0f;
    float spread = 0.5f;
};
