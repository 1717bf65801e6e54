#pragma once

#include "MivoModulation/ModulationModule/MivoMod2Frame.h"

// The ring modulator of the second module set: the signal times a cosine
// carrier of 80 Hz to 4 kHz, run one sample at a time, whose frequency the
// main LFO sweeps. The sweep's width in Hz is fixed when knob 3 is applied,
// from the carrier frequency of that moment.
class fxMivoMod2RingMod : public MivoMod2Frame
{
public:
    enum Parameter
    {
        SweepDepth = Depth,
        Carrier = Knob4,
    };

    fxMivoMod2RingMod();

    // Views for tests.
    float carrierHz() const { return carrier; }
    float sweepDepthHz() const { return main.getDepth(); }

    // The carrier frequency of knob x: 80 Hz up the type 1 taper, at most 4 kHz.
    static float carrierFrequency(float x);

protected:
    void applyOwnKnob(int index, float x) override;
    void prepareLfos() override;
    void fillWet(const float* in0, const float* in1, int channels, int n) override;
    std::wstring customText(int index, float x) override;

private:
    float carrier = 0.0f;
};
