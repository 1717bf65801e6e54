#pragma once

#include "Common/CompressorFrame.h"
#include "Core/Glide.h"
#include "Dynamics/GainReductionReading.h"
#include "Dynamics/HardKneeCompressor.h"
#include "Dynamics/WindowedPeakMeter.h"

// Leveling amplifier after the LA2A: compress or limit, gain, peak reduction
// and a meter selector. Its detector releases in two stages: fast (60 ms)
// while the envelope is above half its last attack value, slow (2.5 s) below.
// Meters: the output level on the +10 scale (id 0), gain reduction (1) and
// the output level on the +4 scale (2).
class fxLA2AComp : public CompressorFrame
{
public:
    enum Parameter
    {
        Mode,
        Gain,
        PeakReduction,
        MeterSelection,
        Count
    };
    enum Meter
    {
        OutputPlus10,
        ReductionMeter,
        OutputPlus4,
        MeterCount
    };

    fxLA2AComp();

    TypeAndValueList getParameterTypeAndValueList(int index) override;
    // Broken (non-finite) states restart; finite ones survive a power cycle.
    void reset() override;

    // Advances the gain-reduction needle as a read of id 1 does; not clamped.
    float getCurrentReducedGain();

    const HardKneeLaw& gainLaw() const { return law; }
    float outputTarget() const { return output.targetValue(); }
    int meterChoice() const { return selectedMeter; }
    const WindowedPeakMeter& outputMeter() const { return meter; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;
    float meterReading(int dataId) override;

private:
    float trackEnvelope(float magnitude);

    bool limitMode = false;
    int selectedMeter = 0;
    HardKneeLaw law;
    Glide output;
    float attackShare = 1.0f, fastReleaseShare = 1.0f, slowReleaseShare = 1.0f;
    float envelope = 0.0f;
    float holdLevel = 0.0f;
    WindowedPeakMeter meter;
    GainReductionReading reductionReading;
};
