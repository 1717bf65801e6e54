#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Pitch/PvPitchShiftDn.h"
#include "Pitch/PvPitchShiftUp.h"
#include "Tables/Taper.h"

// The octave pedal: the dry signal, a voice an octave down and a voice an
// octave up, each at its own level; the upper voice is low-passed and its
// lows lifted. The shifted voices keep the shifters' latency.
class FxOctaver : public FxBase
{
public:
    enum Knob
    {
        DryLevel,
        OctaveDown,
        OctaveUp,
        KnobCount
    };

    FxOctaver();

    // Finite states survive a power cycle; a shifter or filter restarts only
    // when a non-finite sample has reached it.
    void reset() override;

    const Taper& dryGain() const { return dryTaper; }
    const Taper& downGain() const { return downTaper; }
    const Taper& upGain() const { return upTaper; }
    const PvPitchShiftDn& downShifter() const { return down; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void process(float** inputs, float** outputs, int samples) override;
    using FxBase::process;
    void processChannel(float* in, float* out, int n) override;

private:
    AutoBuffer dry, lower, upper;
    Taper dryTaper, downTaper, upTaper;
    PvPitchShiftDn down;
    PvPitchShiftUp up;
    FiltBiquad upperLowPass, upperShelf;
    bool voicesBroken = false;
};
