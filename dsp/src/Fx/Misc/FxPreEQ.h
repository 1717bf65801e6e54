#pragma once

#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"

// First-generation mono equaliser: a 100 Hz low shelf, a peak of variable
// frequency (Q 1) and a 4 kHz high shelf, each -15..+15 dB. "PreEQ" and
// "PostEQ" are this one design under two names (FxPostEQ).
class FxPreEQ : public FxBase
{
public:
    enum Knob
    {
        Low = 0,
        Mid = 1,
        MidFrequency = 2,
        High = 3,
        KnobCount = 4,
    };
    enum Section
    {
        LowShelf = 0,
        MidPeak = 1,
        HighShelf = 2,
        SectionCount = 3,
    };

    FxPreEQ();

    void reset() override;

    BiquadCoeffs sectionCoeffs(Section s) const { return sections[s].coeffs(); }
    float midHz() const { return midFrequencyHz; }

protected:
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    FiltBiquad sections[SectionCount];
    float midGainDb = 0.0f;
    float midFrequencyHz = 0.0f;
};
