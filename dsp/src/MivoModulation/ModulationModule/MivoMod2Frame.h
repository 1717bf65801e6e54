#pragma once

#include "Core/AutoBuffer.h"
#include "Modulation/LFO.h"
#include "MivoModulation/ModulationModule/ModulationKnobRows.h"
#include "MivoModulation/ModulationModule/ModulationPedalBase.h"

// The frame of the modulation pedal's second module set (tremolo, pan, ring
// modulator): one 9-knob layout, both channels in one instance, two LFOs and
// the shared block steps: the main LFO's vector, the module's wet loop, the
// tilt tone over each wet channel and the smoothed mix and level. The main
// LFO takes the wave, rate and duty knobs; a module gives its knob table, its
// own knobs 3, 4 and 5, the preparation of its LFOs and its wet loop.
class MivoMod2Frame : public ModulationPedalBase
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
        Duty,
        Tone,
        Count
    };

    // One or two channels; any other count writes nothing.
    void process(const ProcessParam& param) override;
    using FxBase::process;
    // The wet share fades in again and both LFOs restart.
    void reset() final;
    // Both LFOs restart and the tempo knobs apply again; the mix stays.
    void onBpmChanged() final;

    // The knob table of a module with the tremolo's defaults (sync on,
    // "Triangle", "1/2d", depth 0.5, mix 1, the rest centred) whose knob 4 is
    // a rate of `knob4Scale` x Hz, at 0.3.
    struct KnobTable
    {
        ParameterRow rows[Count];
    };
    static constexpr KnobTable sweptRateTable(float knob4Scale)
    {
        const ParameterRow centred = modknobs::tenthsRow(0.5f);
        return {{
            modknobs::syncRow(1.0f),
            modknobs::customRow(0.0f),
            modknobs::customRow(0.1f),
            centred,
            {nullptr, 0.3f, law::linear(knob4Scale, 0.0f, L" Hz")},
            modknobs::tenthsRow(1.0f),
            centred,
            centred,
            centred,
        }};
    }
    // The LFO type of the sweep, width and carrier LFOs.
    static constexpr int kCosineLfo = 6;

    // Views for tests.
    const LFO& mainLfo() const { return main; }
    const LFO& auxLfo() const { return aux; }

protected:
    struct Traits
    {
        float freeRateScale;       // free rate: scale x knob Hz
        int (*waveLfoType)(float); // wave knob onto an LFO type
    };
    MivoMod2Frame(const ParameterRow* rows, Traits traits);

    // Knobs 3, 4 and 5.
    virtual void applyOwnKnob(int index, float x) = 0;
    // Depth and type of both LFOs after they restart, before the knobs apply again.
    virtual void prepareLfos() = 0;
    // Fills wet[0] (and wet[1]) from the inputs; the main LFO's values are drawn.
    virtual void fillWet(const float* in0, const float* in1, int channels, int n) = 0;
    // The wet signal of a one-channel block, after its tone (wet[0] by default).
    virtual const float* monoWet(int) { return wet[0].data; }

    void prepareForRate() override;
    void applyParameter(int index, float x) final;
    std::wstring customText(int index, float x) override;
    void setMixTarget(float m) { output.mix = m; }

    LFO main;
    LFO aux;
    AutoBuffer mainValues;
    AutoBuffer auxValues;
    AutoBuffer wet[2];

private:
    void restartLfos();
    void runPiece(float* const* inputs, float* const* outputs, int at, int channels, int n);

    Traits traits;
    TiltTone tone[2];
};
