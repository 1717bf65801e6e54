#pragma once

#include "Delay/DelayLine.h"
#include "MivoModulation/ModulationModule/MivoMod1Frame.h"

// The vibrato of the first module set: a delay swept around 2.5 ms with
// feedback (pitch vibrato only), then up to three unswept copies from a
// 40 ms line that thicken it into a vibrato chorus.
class fxMivoMod1Vibrato : public MivoMod1Frame
{
public:
    enum Parameter
    {
        DepthRate = Knob4,
        VoiceDelay = Knob7,
        Voices = Choice,
        Feedback = Knob9,
        StereoPhase = Knob10,
    };
    static constexpr int kVoiceTaps = 3;

    fxMivoMod1Vibrato();

    // Views for tests.
    float depthSamples() const { return sweep.getDepth(); }
    float centreDelay() const { return lines[0].centre; }
    float voiceTapDelay(int tap) const { return lines[0].tapDelay[tap]; }
    float voiceGain(int tap) const { return targetGain[tap]; }
    float feedbackGain() const { return feedback; }
    int voiceLineLength() const { return lines[0].voices.length(); }

protected:
    float freeRate(float x) const override;
    void applyOwnKnob(int index, float x) override;
    std::wstring ownText(int index, float x) override;
    void runWet(int channels, int n) override;
    void resetWetLoop() override;
    void prepareForRate() override;

private:
    struct Lines
    {
        PedalDelayLine vibrato;
        PedalDelayLine voices;
        float centre = 0.0f;
        float last = 0.0f;
        float tapDelay[kVoiceTaps] = {};
        float gain[kVoiceTaps] = {};
    };
    void sizeAndClearLines();
    void restartVibrato();
    void runChannel(Lines& l, float* wet, const float* sweepValues, int n);

    Lines lines[2];
    float targetGain[kVoiceTaps] = {};
    float feedback = 0.0f;
};
