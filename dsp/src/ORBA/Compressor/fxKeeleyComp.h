#pragma once

#include "Common/CompressorFrame.h"
#include "Dynamics/HardKneeCompressor.h"
#include "Tables/Taper.h"

// Compressor pedal after the Keeley: threshold, output level, attack and
// input gain; ratio 5 and a 250 ms release fixed. The output level sets both
// the loop's output gain and an audio-taper stage after it.
class fxKeeleyComp : public CompressorFrame
{
public:
    enum Parameter
    {
        Threshold,
        OutputLevel,
        Attack,
        InputGain,
        Count
    };

    fxKeeleyComp();

    // A broken (non-finite) envelope restarts; a finite one survives a power cycle.
    void reset() override { loop.clearBrokenStates(); }

    const HardKneeCompressor& compressor() const { return loop; }
    float attackSeconds() const { return attackTime; }
    float inputGain() const { return input; }
    const Taper& outputTaper() const { return taper; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    HardKneeCompressor loop;
    Taper taper;
    float attackTime = 0.001f;
    float input = 1.0f;
};
