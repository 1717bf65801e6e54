#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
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
class mivoTonestack : public FxBase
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

    // What runs now, for tests and diagnostics.
    TonestackMode mode() const { return currentMode; }
    bool extraPeakOn() const { return extraPeakActive; }
    const Tonestack& model() const { return tableModel; }
    // Band 0 low, 1 mid 1, 2 mid 2, 3 high.
    float bandFrequency(int band) const { return bandHz[band]; }
    float bandTargetDb(int band) const { return bandTargetGainDb[band]; }
    float bandAppliedDb(int band) const { return bands[band].fixedPeakGainDb(); }
    BiquadCoeffs extraPeakCoeffs() const { return extraPeak.coeffs(); }

    void reset() override;
    bool pairsChannels() const override { return true; }

protected:
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    void processChannelPair(FxBase& right, float* inL, float* inR, float* outL, float* outR, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    static constexpr int kBands = 4;

    void applyTypeCode(float code);
    void applyKnobs();
    void applyBandFrequency(int band, float hz);
    // The frequency parameter `index` gives the band for value v.
    float bandFrequencyFor(int index, float v) const;
    void growModelBuffers(int samples);

    FiltBiquad bands[kBands]; // low, mid 1, mid 2, high
    FiltBiquad extraPeak;
    float bandTargetGainDb[kBands] = {};
    float bandHz[kBands] = {};
    TonestackMode currentMode = TonestackMode::TableModel;
    bool extraPeakActive = false;
    Tonestack tableModel;
    int longestModelRun = 0;
    AutoBuffer silence;
};
