#pragma once

#include "Common/CompressorFrame.h"
#include "Dynamics/HardKneeCompressor.h"

// The constants that tell the sustain compressors apart.
struct SustainCompVoicing
{
    float attackSeconds;
    float releaseSeconds;
    float outputDbAtFull; // output gain 0 dB at knob 0 up to this at 1
    float thresholdDbAt0; // the sustain knob moves the threshold linearly in dB...
    float thresholdDbAt1;
    float ratioExponent; // ...and the ratio as 10^(exponent (0.9 knob + 0.1))
};

// Two-knob sustain compressors: an output gain and a sustain knob that moves
// threshold and ratio together, on the shared hard-knee loop (output gain and
// threshold glide from 0).
class SustainCompFrame : public CompressorFrame
{
public:
    enum Parameter
    {
        OutputGain,
        Sustain,
        Count
    };

    // A broken (non-finite) envelope restarts; a finite one survives a power cycle.
    void reset() override { loop.clearBrokenStates(); }

    const HardKneeCompressor& compressor() const { return loop; }

protected:
    explicit SustainCompFrame(const SustainCompVoicing& voicing);

    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    const SustainCompVoicing& voicing;
    HardKneeCompressor loop;
};
