#pragma once

#include "Common/CompressorFrame.h"
#include "Dynamics/HardKneeCompressor.h"

// The power stages of the modular and designed pedals: a feed-forward
// compressor whose supply voltage sets a fixed gain after the gain law and the
// range of the threshold, so a lower voltage drives the signal harder into
// compression. Realtime id 0: whether the last sample was at or above the
// threshold (1.0 or 0.0, one float). A variant says what its output knob does.
class SupplySagFrame : public CompressorFrame
{
public:
    enum Parameter
    {
        Voltage,
        Attack,
        Release,
        Ratio,
        Threshold,
        OutputLevel,
        Count
    };

    // Given values show as tenths; only the stored ones read as their choices.
    std::wstring getParameterText(int index, float value) override;
    using CompressorFrame::getParameterText;
    // A broken (non-finite) envelope restarts; a finite one survives a power cycle.
    void reset() override { loop.clearBrokenStates(); }

    const HardKneeCompressor& compressor() const { return loop; }
    float inputGain() const { return input; }

protected:
    SupplySagFrame();

    // The output level target for the held output knob x.
    virtual float outputLevelFor(float x) = 0;

    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;
    float meterReading(int dataId) override;

private:
    void applyVoltage();
    void applyThreshold();

    HardKneeCompressor loop;
    float input = 1.0f;
    float rangeTopDb = 0.0f;
    float rangeBottomDb = -15.0f;
    float compressing = 0.0f;
};
