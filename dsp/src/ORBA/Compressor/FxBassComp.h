#pragma once

#include "Common/CompressorFrame.h"
#include "Dynamics/HardKneeCompressor.h"

// Bass compressor: one compression knob (ratio and threshold together) and an
// output gain; attack 10 ms and release 100 ms fixed.
class FxBassComp : public CompressorFrame
{
public:
    enum Parameter
    {
        Compression,
        OutputGain,
        Count
    };

    FxBassComp();

    void setParameter(int index, float value) override;
    using CompressorFrame::getParameterText;
    std::wstring getParameterText(int index) override;
    // A broken (non-finite) envelope restarts; a finite one survives a power cycle.
    void reset() override { loop.clearBrokenStates(); }

    const HardKneeCompressor& compressor() const { return loop; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    HardKneeCompressor loop;
};
