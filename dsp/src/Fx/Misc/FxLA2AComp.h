#pragma once

#include "Common/CompressorFrame.h"
#include "Dynamics/CompressorEnvelope.h"
#include "Dynamics/HardKneeCompressor.h"
#include "Tables/Taper.h"

// First-generation levelling compressor: ratio 2.5 (or 8 with the mode knob
// up), 10 ms attack, 80 ms release, a fixed +6 dB, then an audio-taper gain.
class FxLA2AComp : public CompressorFrame
{
public:
    enum Parameter
    {
        Mode,
        Gain,
        PeakReduction,
        Count
    };

    FxLA2AComp();

    // A broken (non-finite) envelope restarts; a finite one survives a power cycle.
    void reset() override { envelope.clearBrokenStates(); }

    const HardKneeLaw& gainLaw() const { return law; }
    const Taper& levelTaper() const { return taper; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    CompressorEnvelope envelope;
    HardKneeLaw law;
    Taper taper;
};
