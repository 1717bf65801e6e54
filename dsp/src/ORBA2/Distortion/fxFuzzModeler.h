#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "ORBA2/Distortion/FuzzModelerCircuits.h"
#include "Pitch/AnalogOctave.h"
#include "Pitch/PvPitchShiftUp.h"
#include "Tables/Taper.h"

// The multi-circuit fuzz: five fuzz circuits, one selected by a knob, with an
// octave-up voice blended in ahead of the circuit ("Modern": a phase-vocoder
// shift of the clean input) or after it ("Vintage": the squared circuit
// output), a fuzz switch, a dry/wet mix, a five-band equaliser and a volume.
class fxFuzzModeler : public FxBase
{
public:
    using MaestroFZ1A = FuzzMaestroCircuit;
    using SiFuzzFace = FuzzSiliconCircuit;
    using GeFuzzFace = FuzzGermaniumCircuit;
    using BigMuff = FuzzMuffCircuit;
    using ProCoRat = FuzzRatCircuit;

    enum Knob
    {
        OctaveOn,
        OctaveStyle,
        Fuzz,
        Balance,
        Circuit,
        FuzzOn,
        LowShelf600,
        Peak100,
        Peak400,
        Peak2000,
        HighShelf2000,
        Mix,
        Volume,
        KnobCount
    };
    static constexpr int kCircuitCount = 5;

    fxFuzzModeler();

    // The value form: named states for the switches and the circuit, tenths otherwise.
    std::wstring getParameterText(int index, float value) override;
    // The state texts; an index outside the table reads "empty".
    std::wstring getParameterText(int index) override;
    // The four weights restart from 0, so the next power-on rises from
    // silence; finite states of the circuits and filters are kept.
    void reset() override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    // The circuit index a knob value selects (index 5 and above select none).
    static int circuitFor(float x);
    // The selected circuit, or nullptr when the index selects none.
    FuzzCircuit* selected() const { return circuitIndex >= 0 && circuitIndex < kCircuitCount ? circuits[circuitIndex] : nullptr; }
    FuzzCircuit& circuit(int index) const { return *circuits[index]; }
    int circuitIndexNow() const { return circuitIndex; }

    struct WeightPair
    {
        float first = 0.0f, second = 0.0f;
    };
    // Circuit-path and octave weights, dry and wet weights: targets and current values.
    WeightPair balanceTargets() const { return {circuitPathTarget, octaveTarget}; }
    WeightPair balanceNow() const { return {circuitPathWeight, octaveWeight}; }
    WeightPair mixTargets() const { return {dryTarget, wetTarget}; }
    WeightPair mixNow() const { return {dryWeight, wetWeight}; }
    bool octaveOn() const { return octaveActive; }
    bool modernOctave() const { return modern; }
    bool fuzzOn() const { return fuzzActive; }
    float bandGainDb(int knob) const { return bandDb[knob - LowShelf600]; }
    const Taper& volume() const { return output; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void process(float** inputs, float** outputs, int samples) override;
    using FxBase::process;
    void processChannel(float* in, float* out, int n) override;
    std::wstring customText(int index, float value) override;

private:
    void designEqualiser();

    AutoBuffer dry, wet, shifted, octave;
    int circuitIndex = 0;
    bool fuzzActive = false;
    Taper output;
    AnalogOctave analogOctave;
    bool modern = false, octaveActive = false;
    PvPitchShiftUp shifter;
    bool shifterBroken = false;
    float circuitPathWeight = 0.0f, circuitPathTarget = 0.0f;
    float octaveWeight = 0.0f, octaveTarget = 0.0f;
    FiltBiquad shiftedLowPass;
    FiltBiquad bands[5]; // in processing order: 600 Hz shelf, 100, 400, 2000 Hz peaks, 2000 Hz shelf
    float bandDb[5] = {};
    float dryWeight = 0.0f, dryTarget = 0.0f;
    float wetWeight = 0.0f, wetTarget = 0.0f;
    MaestroFZ1A maestro;
    SiFuzzFace silicon;
    GeFuzzFace germanium;
    BigMuff muff;
    ProCoRat rat;
    // By circuit index: "60's Vintage", "Muffin", "Si Fuzz", "Ge Fuzz", "Blackbox".
    FuzzCircuit* const circuits[kCircuitCount] = {&maestro, &muff, &silicon, &germanium, &rat};
};
