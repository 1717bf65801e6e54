#pragma once

#include "Common/NoiseGate/ThreeBandGate.h"
#include "Core/FxBase.h"

// Three-band noise reduction modelled on the ISP Decimator G: the amplifier
// gate's band split keyed by its own input, split at 300 and 1000 Hz, one
// threshold for every band and one smoothing rate per band that opens and
// closes alike. Knob 0: threshold.
class fxISPDecimatorG : public FxBase
{
public:
    enum Knob
    {
        Threshold = 0,
        KnobCount = 1,
    };

    static constexpr float kUpperSplitHz = 1000.0f;
    static constexpr float kLowerSplitHz = 300.0f;
    // Smoothing corners of the high, mid and low band gains.
    static constexpr float kHighSmoothingHz = 80.0f;
    static constexpr float kMidSmoothingHz = 42.0f;
    static constexpr float kLowSmoothingHz = 12.0f;

    fxISPDecimatorG();

    // Band gains and filter states survive a power cycle; only a history made
    // infinite or NaN by a bad sample is cleared.
    void reset() override { gate.clearBrokenStates(); }
    void process(const ProcessParam& param) override;
    void process(float**, float**, int) override {}

    const ThreeBandGate& core() const { return gate; }
    // Linear threshold of knob x: -100 dBFS at 0, about -60 dBFS at 1.
    static float threshold(float x);

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    ThreeBandGate gate;
};
