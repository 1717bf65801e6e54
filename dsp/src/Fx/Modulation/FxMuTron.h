#pragma once

#include "Core/AutoBuffer.h"
#include "Filters/FiltBiquad.h"
#include "Fx/Modulation/EnvelopeFilterFrame.h"

// Envelope filter after the Mu-Tron III: the part of the input above 200 Hz
// is filtered and added back to the part below 200 Hz; the follower listens
// to the input through a +6 dB peak at 800 Hz.
class FxMuTron : public EnvelopeFilterFrame
{
public:
    enum Parameter
    {
        Mode,
        Resonance,
        FollowerGain,
        Range,
        Direction,
        Count
    };

    FxMuTron();

    void reset() override;

protected:
    // A later model on the same circuit: its own table and voicing; its
    // constructor calls start().
    FxMuTron(const ParameterRow* table, const EnvelopeFilterVoicing& voicing);

    void prepareForRate() override;
    void processChannel(float* in, float* out, int samples) override;

private:
    FiltBiquad detectorPeak;
    FiltBiquad upperSplit; // 200 Hz high-pass: what the envelope filter sees
    FiltBiquad lowerSplit; // 200 Hz low-pass: passed on untouched
    AutoBuffer detector, upper;
};
