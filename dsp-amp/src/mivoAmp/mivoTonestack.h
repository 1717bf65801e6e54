#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxCommon.h"
#include "Filters/FiltBiquad.h"
#include "Tables/Tonestack.h"
#include "mivoAmp/TonestackTypeCodes.h"

// The tone-control stage of a player-designed amplifier. Its type code
// (parameter 0) chooses a table model of a classic passive tonestack (bass,
// mid, treble; two codes add a peak on one knob), or four fixed-frequency
// peaking bands with their own gain and frequency controls.
//
// Not registered itself: mivoTonestackReorderParameter wraps it and exposes
// only the parameters each type uses.
class mivoTonestack : public FxCommon
{
public:
    static constexpr int kNumParameters = 12;

    enum Parameter
    {
        TypeCode,
        Bass,
        Mid,
        Treble,
        LowGain,
        LowFrequency,
        Mid1Gain,
        Mid1Frequency,
        Mid2Gain,
        Mid2Frequency,
        HighGain,
        HighFrequency,
    };

    mivoTonestack();

    void onSampleRateChanged() override;
    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    std::wstring getParameterText(int index) override;
    void reset() override {}
    using FxCommon::process;
    void process(float** inputs, float** outputs, int samples) override;
    int getNumParameters() override { return kNumParameters; }

    // What runs now, for tests and diagnostics.
    TonestackMode mode() const { return currentMode; }
    bool extraPeakOn() const { return extraPeakActive; }
    const Tonestack& model() const { return tableModel; }
    // Band 0 low, 1 mid 1, 2 mid 2, 3 high.
    float bandFrequency(int band) const { return bandHz[band]; }
    float bandTargetDb(int band) const { return bandTargetGainDb[band]; }
    float bandAppliedDb(int band) const { return bands[band].fixedPeakGainDb(); }
    BiquadCoeffs extraPeakCoeffs() const { return extraPeak.coeffs(); }

private:
    static constexpr int kBands = 4;

    void apply(int index);
    void applyTypeCode();
    void applyKnobs();
    void applyBandFrequency(int band, float hz);
    void prepareModel(int samples);
    bool typeIs(int code) const { return values[TypeCode] == tonestackCodeValue(code); }

    float values[kNumParameters] = {};
    FiltBiquad bands[kBands]; // low, mid 1, mid 2, high
    FiltBiquad extraPeak;
    float bandTargetGainDb[kBands] = {};
    float bandHz[kBands] = {};
    TonestackMode currentMode = TonestackMode::TableModel;
    bool extraPeakActive = false;
    Tonestack tableModel;
    int longestPrepared = 0;
    AutoBuffer warmUp;
};
