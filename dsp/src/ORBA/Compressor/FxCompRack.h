#pragma once

#include "Common/CompressorFrame.h"
#include "Core/Glide.h"
#include "Dynamics/HardKneeCompressor.h"
#include "Dynamics/WindowedPeakMeter.h"

// Rack compressor: ratio selector (1, 4, 8, 12, 20, all), attack and release
// knobs that run from slow to fast, threshold, input and output gain and a
// meter selector. Meters: input level (id 0), gain reduction (1), output
// level (2), the levels over 0.05 s windows.
class FxCompRack : public CompressorFrame
{
public:
    enum Parameter
    {
        Ratio,
        Attack,
        Release,
        Threshold,
        InputGain,
        OutputGain,
        MeterSelection,
        Count
    };
    enum Meter
    {
        InputMeter,
        ReductionMeter,
        OutputMeter,
        MeterCount
    };

    FxCompRack();

    std::wstring getParameterText(int index) override;
    std::wstring getParameterText(int index, float value) override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    // Broken (non-finite) states restart; finite ones survive a power cycle.
    void reset() override;

    // The last gain in dB (-120 dB floor).
    float getCurrentReducedGain() const;

    const HardKneeCompressor& compressor() const { return loop; }
    float attackSeconds() const { return attackTime; }
    float releaseSeconds() const { return releaseTime; }
    int meterChoice() const { return selectedMeter; }
    const WindowedPeakMeter& inputLevelMeter() const { return inputMeter; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;
    float meterReading(int dataId) override;

private:
    HardKneeCompressor loop;
    Glide input;
    float attackTime = 0.0f, releaseTime = 0.0f;
    int selectedMeter = 0;
    WindowedPeakMeter inputMeter, outputMeter;
};
