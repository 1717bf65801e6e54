#pragma once

#include "Common/Modulation/FirstGenModulationFrame.h"
#include "Common/VoiceChain.h"
#include "Fx/Modulation/RotorModel.h"
#include "Fx/Modulation/VibratoVoice.h"

// Uni-vibe: below mode 0.5 a rotor (two Doppler taps) mixed with the dry
// signal, from 0.5 up a vibrato on the swept line; both through the voice
// chain. The mode knob and the depth knob write the same vibrato depth, the
// later one holding. Parameter 4 is kept and shown only.
class FxUniVibe : public FirstGenModulationFrame
{
public:
    enum Parameter
    {
        Rate,
        Mode,
        Mix,
        Depth,
        Tone,
        Count
    };

    FxUniVibe();
    void reset() override;

    bool vibratoMode() const { return mode >= 0.5f; }
    const VibratoVoice& vibrato() const { return voice; }
    const RotorModel& rotorModel() const { return rotor; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;

private:
    RotorModel rotor;
    VibratoVoice voice;
    VoiceChain chain;
    float rate = 0.0f;
    float mode = 0.0f;
    float mix = 0.0f;
};
