#pragma once

#include "Common/CompressorFrame.h"
#include "Dynamics/HardKneeCompressor.h"

// Optical compressor after the BBE: output level, one compression knob that
// sets threshold and ratio together, and a -15 dB input pad. No meters.
class fxBBEOpticalComp : public CompressorFrame
{
public:
    enum Parameter
    {
        OutputLevel,
        Compression,
        InputPad,
        Count
    };

    fxBBEOpticalComp();

    TypeAndValueList getParameterTypeAndValueList(int index) override;
    // A broken (non-finite) envelope restarts; a finite one survives a power cycle.
    void reset() override { loop.clearBrokenStates(); }

    const HardKneeCompressor& compressor() const { return loop; }
    float padFactor() const { return pad; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    HardKneeCompressor loop;
    float pad = 1.0f;
};
