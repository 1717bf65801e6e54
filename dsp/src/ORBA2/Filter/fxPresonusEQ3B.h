#pragma once

#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"

// Mono three-band equaliser modelled on the Presonus EQ3B: a switchable 80 Hz
// high-pass and three peaking bands, each with gain, width and a variable
// frequency. The width also scales the band's gain, by different laws for
// boost and cut; the gain texts show the nominal gain.
class fxPresonusEQ3B : public FxBase
{
public:
    enum Knob
    {
        HighPass = 0,
        LowGain = 1,
        LowWidth = 2,
        LowFrequency = 3,
        MidGain = 4,
        MidWidth = 5,
        MidFrequency = 6,
        HighGain = 7,
        HighWidth = 8,
        HighFrequency = 9,
        KnobCount = 10,
    };
    enum Band
    {
        Low = 0,
        Mid = 1,
        High = 2,
        BandCount = 3,
    };

    fxPresonusEQ3B();

    void reset() override;
    using FxBase::getParameterText;
    std::wstring getParameterText(int index, float value) override;

    float bandHz(Band b) const { return frequencyHz[b]; }
    // The gain the band's section applies: the nominal gain times the width multiplier.
    float appliedGainDb(Band b) const { return gainDb[b]; }
    BiquadCoeffs bandCoeffs(Band b) const { return peaks[b].coeffs(); }
    BiquadCoeffs highPassCoeffs() const { return highPassSection.coeffs(); }

    static constexpr float kHighPassHz = 80.0f;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    void designBand(Band b);

    FiltBiquad peaks[BandCount];
    FiltBiquad highPassSection;
    float frequencyHz[BandCount] = {};
    float gainDb[BandCount] = {};
};
