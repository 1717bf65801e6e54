#pragma once

#include "Common/Modulation/FirstGenModulationFrame.h"
#include "Fx/Modulation/VibratoVoice.h"

// Vibrato: the swept line added to the dry signal, with a linear rate knob.
class FxVibrato : public FirstGenModulationFrame
{
public:
    enum Parameter
    {
        Rate,
        Depth,
        Mix,
        Count
    };

    FxVibrato();
    void reset() override { voice.reset(); }

    const VibratoVoice& vibrato() const { return voice; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;

private:
    VibratoVoice voice;
    float mix = 0.0f;
};
