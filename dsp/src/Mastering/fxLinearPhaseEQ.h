#pragma once

#include "Core/FxBase.h"
#include "Mastering/LinearPhaseFilterProcess.h"

#include <memory>

// Eight-band mastering EQ: each enabled band convolves the signal with the
// 256-tap FIR of its second-order design, one band after another.
class fxLinearPhaseEQ : public FxBase
{
public:
    static constexpr int kBands = 8;
    static constexpr int kPerBand = 5;
    static constexpr int kTaps = 256;
    // Offsets inside a band's five indices (band b starts at 5 (b - 1)).
    enum BandParameter { On = 0, Type, Frequency, Gain, Q };
    enum Parameter { Count = kBands * kPerBand };

    fxLinearPhaseEQ();

    static constexpr int index(int band, BandParameter k) { return kPerBand * band + k; }
    static LinearPhaseFilter::FilterType FloatToFilterType(float x);

    void powerOn(bool on) override;
    void reset() override;
    // Only the bands' switches: every other knob redesigns a band's FIR,
    // prepared ahead (prepareApply).
    bool isLightParameter(int index) override { return index % kPerBand == On && FxBase::isLightParameter(index); }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void prepareApply(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    float RealFreqToNormalizedFreq(float hz) const { return hz / rate; }
    // The band design a type, frequency, gain or Q value asks for; false for a switch.
    bool designSetting(int index, float value, LinearPhaseFilterProcess::Setting& setting, float& x) const;

    std::unique_ptr<LinearPhaseFilterProcess> bands[kBands];
    bool bandOn[kBands] = {};
    float rate = 44100.0f;
    bool started = false;
};
