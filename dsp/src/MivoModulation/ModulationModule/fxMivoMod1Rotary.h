#pragma once

#include "Delay/DelayLine.h"
#include "MivoModulation/ModulationModule/MivoMod1Frame.h"

// The rotary speaker of the first module set: per channel a horn of four
// swept taps on a 5 ms line with amplitude modulation, and a drum that
// swings a low shelf at the crossover once per block. The right channel is a
// second microphone at an adjustable angle. The frame's main LFO is the drum
// LFO (the wave knob drives it); four rotary generators sweep the horns.
class fxMivoMod1Rotary : public MivoMod1Frame
{
public:
    // Knob 2 is the rotor rate and knob 1 the drum's wave.
    enum Parameter
    {
        RotorRate = Rate,
        SpeedRatio = Knob4,
        Crossover = Knob7,
        MicAngle = Choice,
        Feedback = Knob9,
        DrumDepth = Knob10,
    };
    static constexpr int kTaps = 4;

    fxMivoMod1Rotary();

    // Views for tests.
    float drumRate() const { return sweep.getRate(); }
    float hornRate() const { return horns[0].getRate(); }
    float rightHornPhase() const { return horns[2].getPhase(); }
    float tapDepthSamples() const { return tapDepth; }
    float modulationDepth() const { return amDepth; }
    float crossoverHz() const { return crossover; }
    float feedbackGain() const { return feedback; }
    float tapBase(int tap) const { return bases[tap]; }
    int lineLength() const { return rotors[0].line.length(); }

protected:
    float freeRate(float x) const override { return 7.99f * x + 0.01f; }
    void applyOwnKnob(int index, float x) override;
    void rateChanged() override;
    std::wstring ownText(int index, float x) override;
    void drawControls(int channels, int n) override;
    void runWet(int channels, int n) override;
    void resetWetLoop() override;
    void prepareForRate() override;

private:
    struct Rotor
    {
        PedalDelayLine line;
        float last[kTaps] = {};
        FiltBiquad lowBand;
        FiltBiquad presence;
    };
    void runHorn(Rotor& r, float* wet, const float* sine, const float* cosine, int n);

    // Horn left sine and cosine, horn right sine and cosine.
    LFO horns[4];
    AutoBuffer hornValues[4];
    Rotor rotors[2];
    float bases[kTaps] = {};
    float tapDepth = 0.0f;
    float amDepth = 0.0f;
    float crossover = 800.0f;
    float drumDepthDb = 0.0f;
    float feedback = 0.0f;
};
