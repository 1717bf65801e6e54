#pragma once

#include "Common/Distortion/OversampledCurveStage.h"
#include "Filters/FiltOnePole.h"
#include "Filters/SectionChain.h"

// The Muff tone of the remodel at the smoothed tone T: a mid scoop deepest
// (-6 dB) at T = 0.5 and two shelves that tilt against each other.
struct MuffToneVoicing
{
    float peakDb, peakHz, lowShelfDb, highShelfDb, highShelfHz;
};
MuffToneVoicing muffToneVoicing(float t);
// The Muff saturator before its shelf: 0.5 d / (|d| + 1) in double.
float muffSaturate(float d);
// The sustain gain of a knob value: 40 dB to 73.96 dB on the audio taper.
float muffSustainGain(float knob);

// The Muff signal chain: a DC blocker, a 150 Hz high-pass and a 1200 Hz
// low-pass; at twice the rate an offset saturator with a shelf inside the
// loop; then the three tone sections and a second DC blocker.
class MuffStages
{
public:
    static constexpr float kOffset = 0.05f;
    // The cascades of the sections: the input high-pass, the shelf inside the saturator's loop, the tone.
    enum Cascade
    {
        kInput,
        kSaturator,
        kTone,
    };

    MuffStages();

    // Every design for LibCommon::sampleRate (the tone at its last voicing).
    void prepareForRate();
    // The tone sections for the tone value t.
    void voice(float t);
    // One block; gain() gives the sustain gain of each oversampled sample.
    template <typename Gain>
    void run(const float* in, float* out, int n, Gain&& gain)
    {
        dcIn.DCBlockProcess(in, out, n);
        sections.run(kInput, out, n);
        inputLowPass.LPF_Process(out, out, n);
        stage.run(out, n, [this, &gain](float* w, int m) {
            for (int i = 0; i < m; ++i)
                w[i] = sections.tick(kSaturator, muffSaturate(gain() * w[i] + kOffset));
        });
        sections.run(kTone, out, n);
        dcOut.DCBlockProcess(out, out, n);
    }
    void clearBrokenStates();

private:
    OversampledCurveStage stage;
    FiltOnePole dcIn, dcOut, inputLowPass;
    SectionChain sections;
};
