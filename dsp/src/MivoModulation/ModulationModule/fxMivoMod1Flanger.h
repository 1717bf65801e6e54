#pragma once

#include "Delay/DelayLine.h"
#include "MivoModulation/ModulationModule/MivoMod1Frame.h"

// The flanger of the first module set: a fixed reference tap plus or minus a
// swept tap of a 6 ms line, with feedback into the swept line at the
// reference tap, four positive or negative modes, and a through-zero depth
// in which the swept tap passes the reference tap.
class fxMivoMod1Flanger : public MivoMod1Frame
{
public:
    enum Parameter
    {
        DepthRate = Knob4,
        Delay = Knob7,
        Mode = Choice,
        Feedback = Knob9,
        StereoPhase = Knob10,
    };

    fxMivoMod1Flanger();

    // Views for tests.
    float targetDelay() const { return target; }
    float depthSamples() const { return depth; }
    bool throughZero() const { return throughZeroOn; }
    float polarity() const { return sign; }
    float feedbackGain() const { return feedback; }
    int referenceDelay() const { return reference; }
    int lineLength() const { return lines[0].swept.length(); }

protected:
    float freeRate(float x) const override;
    void applyOwnKnob(int index, float x) override;
    std::wstring ownText(int index, float x) override;
    void runWet(int channels, int n) override;
    const float* monoDry(const float*) override { return lines[0].referenceOut.data; }
    void resetWetLoop() override;
    void prepareForRate() override;

private:
    struct Lines
    {
        PedalDelayLine reference;
        PedalDelayLine swept;
        float delay = 0.0f;
        float last = 0.0f;
        AutoBuffer referenceOut;
    };
    void runChannel(Lines& l, float* wet, const float* sweepValues, int n);

    Lines lines[2];
    int reference = 0;
    float shortest = 0.0f;
    float longest = 0.0f;
    float target = 0.0f;
    float depth = 0.0f;
    float sign = 1.0f;
    float feedback = 0.0f;
    bool throughZeroOn = false;
    bool narrow = false;
};
