#pragma once

#include "Core/AutoBuffer.h"
#include "Filters/FiltBiquad.h"
#include "Modulation/LFO.h"
#include "MivoModulation/ModulationModule/ModulationPedalBase.h"

// The frame of the modulation pedal's first module set: one 13-knob layout
// (sync, wave, rate, level, low cut and tone shared; the rest the module's),
// both channels in one instance, and the block steps every module shares:
// the second LFO, the main LFO (mono, or stereo with the right channel
// shifted by part of a period), the wet path from the input or the mono sum,
// and the output mix with a smoothed mix and level. A module gives its knob
// table, its free rate, its own knobs and its wet loop.
class MivoMod1Frame : public ModulationPedalBase
{
public:
    enum Parameter
    {
        Sync,
        Wave,
        Rate,
        Depth,
        Knob4,
        Mix,
        Level,
        Knob7,
        Choice,
        Knob9,
        Knob10,
        LowCut,
        Tone,
        Count
    };

    // One or two channels; any other count writes nothing.
    void process(const ProcessParam& param) override;
    using FxBase::process;
    // Broken filter states cleared, then the module's wet loop reset.
    void reset() final;
    void onBpmChanged() override;

    // Views for tests.
    float wetScale() const { return wetGain; }
    const LFO& mainLfo() const { return sweep; }
    const LFO& secondLfo() const { return second; }

protected:
    explicit MivoMod1Frame(const ParameterRow* rows);

    struct Channel
    {
        FiltBiquad lowCut;
        TiltTone tone;
        AutoBuffer wet;
        AutoBuffer sweep; // main LFO values
    };

    // The module's free rate in Hz for knob 2 with sync off.
    virtual float freeRate(float x) const = 0;
    // Knobs 3, 4, 5, 7, 8, 9 and 10.
    virtual void applyOwnKnob(int index, float x) = 0;
    // After knob 2 has set the rate (a module whose knobs follow the rate re-applies them).
    virtual void rateChanged() {}
    // Before the tempo re-applies the knobs.
    virtual void tempoChanging() {}
    // The text of a custom row of the module's own (x held to 0..1).
    virtual std::wstring ownText(int index, float x);
    // Steps 2 and 3 of the frame: fills the second LFO and main LFO buffers.
    virtual void drawControls(int channels, int n);
    // The wet loop over the wet buffers (filled from the input or the mono sum).
    virtual void runWet(int channels, int n) = 0;
    // The dry signal of a mono block.
    virtual const float* monoDry(const float* input) { return input; }
    // The module's part of reset() (power cycle, recovery): its wet loop's
    // lines, sweep and sections, as far as the module starts them over.
    virtual void resetWetLoop() = 0;

    void applyParameter(int index, float x) final;
    std::wstring customText(int index, float x) final;

    // The shared second-LFO rate (5x Hz) and stereo phase (period shift 0.5x).
    void applySecondRate(float x) { second.setRate(5.0f * x); }
    void applyStereoPhase(float x) { sweep.setPeriodShift(0.5f * x); }
    void setMixTarget(float m) { output.mix = m; }
    void setWetScale(float s) { wetGain = s; }
    // The wet signal fades in again.
    void restartMix() { output.smoothedMix = 0.0f; }
    // Both LFOs back to the start at the running rate; the second one a
    // cosine of depth 0.5, so that second + 0.5 runs between 0 and 1.
    void restartLfos();
    void giveLfosRate();
    // Low shelf, high shelf and high-pass, in this order, over a wet buffer.
    void runTone(Channel& ch, int n);

    LFO sweep;
    LFO second;
    AutoBuffer secondValues;
    Channel channels[2];

private:
    void runPiece(float* const* inputs, float* const* outputs, int at, int channels, int n);

    float wetGain = 1.0f;
};
