#pragma once

#include "Common/NoiseGate/NoisegateFrame.h"
#include "Filters/FiltOnePole.h"

// The signature first-generation gate, keyed by its side chain, its audio
// split by second-order low-passes. Below 0.5 the mode mutes all three
// bands; from 0.5 on ("REDUC") it gates only the band above 1000 Hz and
// low-passes the result by one pole at 1000 Hz. Knobs: 0 threshold,
// 1 response speed, 2 mode.
class fxNoisegateBrann : public NoisegateFrame
{
public:
    enum Knob
    {
        Threshold = 0,
        ResponseSpeed = 1,
        Mode = 2,
        KnobCount = 3,
    };

    static constexpr float kOutputLowPassHz = 1000.0f;

    fxNoisegateBrann();

    void reset() override;
    bool reducing() const { return gate.bandMixInUse() == ThreeBandGate::BandMix::HighOnly; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void finishBlock(float* out, int n) override;

private:
    FiltOnePole outputLowPass;
};
