#pragma once

#include "ORBA2/Compressor/compressor.h"
#include "Common/CompressorFrame.h"
#include "Core/AutoBuffer.h"
#include "Filters/FiltBiquad.h"

// Three-band compressor: two low-pass crossovers split the signal into low,
// mid and high bands that add back up to the input; each band has its own
// soft-knee core; the bands are summed under a gliding output gain. The page
// reads each band's gain reduction (realtime ids 0..2, dB in -20..0).
class fxThreeBandComp : public CompressorFrame
{
public:
    enum Parameter
    {
        LowThreshold,
        LowRatio,
        LowAttack,
        LowRelease,
        LowGain,
        LowMidCrossover,
        MidThreshold,
        MidRatio,
        MidAttack,
        MidRelease,
        MidGain,
        MidHighCrossover,
        HighThreshold,
        HighRatio,
        HighAttack,
        HighRelease,
        HighGain,
        OutputGain,
        Count
    };
    enum Band
    {
        Low,
        Mid,
        High,
        BandCount
    };

    fxThreeBandComp();

    using CompressorFrame::getParameterText;
    // Off the table: an empty text.
    std::wstring getParameterText(int index) override;

    // Broken (non-finite) states restart; finite ones survive a power cycle.
    void reset() override;

    const ORBA::compressor& core(Band band) const { return cores[band]; }
    BiquadCoeffs crossover(int which) const { return which == 0 ? lowMid.coeffs() : midHigh.coeffs(); }
    float outputTarget() const { return outputGainTarget; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;
    float meterReading(int dataId) override;

private:
    ORBA::compressor cores[BandCount];
    FiltBiquad lowMid, midHigh;
    float outputGainTarget = 1.0f;
    float smoothedOutputGain = 0.0f;
    AutoBuffer bands[BandCount];
};
