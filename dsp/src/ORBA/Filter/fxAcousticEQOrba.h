#pragma once

#include "Core/FxBase.h"
#include "Core/Glide.h"
#include "Filters/FiltBiquad.h"

// Mono equaliser voiced for acoustic guitar: a 90 Hz low shelf, two peaks of
// variable frequency, a 3 kHz high shelf and an output level that glides 1 %
// of the way per sample (a new instance fades in from silence).
class fxAcousticEQOrba : public FxBase
{
public:
    enum Knob
    {
        Low = 0,
        Mid = 1,
        MidFrequency = 2,
        HighMid = 3,
        HighMidFrequency = 4,
        High = 5,
        Level = 6,
        KnobCount = 7,
    };
    enum Section
    {
        LowShelf = 0,
        MidPeak = 1,
        HighMidPeak = 2,
        HighShelf = 3,
        SectionCount = 4,
    };

    fxAcousticEQOrba();

    void reset() override;

    BiquadCoeffs sectionCoeffs(Section s) const { return sections[s].coeffs(); }
    float midHz() const { return midFrequencyHz; }
    float highMidHz() const { return highMidFrequencyHz; }
    float levelTarget() const { return level.targetValue(); }
    float levelNow() const { return level.value(); }

protected:
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    void designMid();
    void designHighMid();

    FiltBiquad sections[SectionCount];
    Glide level;
    float midGainDb = 0.0f;
    float highMidGainDb = 0.0f;
    float midFrequencyHz = 0.0f;
    float highMidFrequencyHz = 0.0f;
};
