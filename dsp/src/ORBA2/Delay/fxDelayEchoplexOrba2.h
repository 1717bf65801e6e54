#pragma once

#include "Common/EchoTimeKnob.h"
#include "Common/TapeSaturation.h"
#include "Common/VoiceChain.h"
#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "ORBA2/Delay/RecirculatingHead.h"

// The Echoplex tape echo: a tube-like preamp, one tape loop per channel
// whose delay wanders per block like tape speed and whose repeats darken,
// output shelves, the echo voicing and a stereo spread of the echoes.
class fxDelayEchoplexOrba2 : public FxBase
{
public:
    enum Parameter
    {
        InputLevel,
        Feedback,
        EchoLevel,
        Time,
        UpperShelf,
        BassShelf,
        Spread,
        TempoSync,
        Count
    };

    fxDelayEchoplexOrba2();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    // Clears both tapes; a loop state broken by a non-finite sample starts again.
    void reset() override;
    // Clears both tapes and jumps to the new time.
    void onBpmChanged() override;

    // Views for tests.
    float targetDelay() const { return channels[0].head.line.target(); }
    float currentDelay(int channel) const { return channels[channel].head.line.delay(); }
    int lineLength() const { return channels[0].head.line.length(); }
    float feedbackTarget() const { return feedbackGoal; }
    float inputGainTarget() const { return inputGoal; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    struct Channel
    {
        Channel();
        RecirculatingHead head;
        FiltOnePole inputHighPass;
        FiltBiquad upperShelf;
        FiltBiquad bassShelf;
        VoiceChain voice;
        DelayJitter jitter{8.82f, 22.05f};
        float level = 0.5f;
        float feedback = 0.0f;
        AutoBuffer work;
    };

    bool freeTime() const { return value(TempoSync) > 0.5f; }
    void applyTime();
    void runChannel(Channel& ch, const float* in, const float* gains, int n);

    Channel channels[2];
    TapeSaturation preamp;
    EchoTimeKnob timeKnob{0.08, 0.62};
    float levelGoal = 0.0f;
    float feedbackGoal = 0.0f;
    float spread = 0.0f;
    float spreadGoal = 0.0f;
    float inputGain = 0.0f;
    float inputGoal = 0.0f;
    AutoBuffer gains;
};
