#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Pitch/PvPitchShiftDn.h"
#include "Tables/Taper.h"

// The bass octaver: the dry signal plus a voice an octave below, whose low
// end a +6 dB peak at the "Low", "Mid" or "High" frequency lifts.
class FxBassOctaver : public FxBase
{
public:
    enum Knob
    {
        DryLevel,
        Range,
        OctaveLevel,
        KnobCount
    };

    FxBassOctaver();

    // Finite states survive a power cycle; the shifter restarts only when a
    // non-finite sample has reached it.
    void reset() override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    // The peak's frequency for a range value (thresholds compared in double).
    static float peakHzFor(float range);

    float peakHz() const { return peakFrequency; }
    const Taper& dryGain() const { return dryTaper; }
    const Taper& octaveGain() const { return octaveTaper; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void process(float** inputs, float** outputs, int samples) override;
    using FxBase::process;
    void processChannel(float* in, float* out, int n) override;
    std::wstring customText(int index, float value) override;

private:
    float peakFrequency = 150.0f;
    AutoBuffer dry, octave;
    Taper dryTaper, octaveTaper;
    PvPitchShiftDn shifter;
    FiltBiquad peak;
    bool voiceBroken = false;
};
