#pragma once

#include "Delay/DelayLine.h"
#include "MivoModulation/ModulationModule/MivoMod1Frame.h"

// The chorus of the first module set: a main voice with feedback and three
// further voices on one 80 ms line per channel, swept by the main LFO whose
// sweep the second LFO scales; the depth grows as the rate falls, up to the
// main voice's delay.
class fxMivoMod1Chorus : public MivoMod1Frame
{
public:
    enum Parameter
    {
        DepthRate = Knob4,
        Delay = Knob7,
        Voices = Choice,
        Feedback = Knob9,
        StereoPhase = Knob10,
    };
    static constexpr int kVoices = 4;

    fxMivoMod1Chorus();

    // Views for tests.
    float targetDelay(int voice) const { return target[voice]; }
    float voiceGain(int voice) const { return targetGain[voice]; }
    float feedbackGain() const { return feedback; }
    float depthSamples() const { return depth; }
    int lineLength() const { return voices[0].line.length(); }

protected:
    float freeRate(float x) const override { return 5.99f * x + 0.01f; }
    void applyOwnKnob(int index, float x) override;
    void rateChanged() override { reapply(Depth); }
    std::wstring ownText(int index, float x) override;
    void runWet(int channels, int n) override;
    void resetWetLoop() override;
    void prepareForRate() override;

private:
    struct VoiceLine
    {
        PedalDelayLine line;
        float delay[kVoices] = {};
        float gain[kVoices] = {};
        float lastMain = 0.0f;
    };
    void runChannel(VoiceLine& v, float* wet, const float* sweepValues, int n);
    float readAt(const VoiceLine& v, float delay) const;

    VoiceLine voices[2];
    float target[kVoices] = {};
    float targetGain[kVoices] = {};
    float feedback = 0.0f;
    float depth = 0.0f;
};
