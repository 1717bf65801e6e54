#pragma once

#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"

// The first-generation parametric equalisers ("AcousticEQ", "PQ4Orlo"): a low
// shelf, two peaks whose centres are knobs, a high shelf, then an output level.
// A variant gives its table, the index of each role and its fixed shelf
// corners; every band gain and frequency is the row's law of the knob, and the
// level spans -18..+18 dB.
struct FourBandEqLayout
{
    // Parameter index of each section's gain, in the order low shelf, peak 1,
    // peak 2, high shelf; and of each peak's frequency.
    int gain[4];
    int peakFrequency[2];
    int level;
    float lowShelfHz;
    float highShelfHz;
    // The level glides 1 % of the way per sample from silence (else it applies at once).
    bool levelGlides;
};

class FourBandEqFrame : public FxBase
{
public:
    static constexpr int kParameterCount = 7;

    // Filter states and the level survive a power cycle; only histories broken
    // by a non-finite sample are cleared.
    void reset() override;

    BiquadCoeffs sectionCoeffs(int section) const { return sections[section].coeffs(); }
    float currentLevel() const { return level; }

protected:
    FourBandEqFrame(const ParameterRow* table, const FourBandEqLayout& layout);

    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    enum Section
    {
        LowShelf,
        Peak1,
        Peak2,
        HighShelf,
        SectionCount
    };
    void design(int section);
    // The row's law of the held knob, in double (gains in dB).
    double mapped(int index) const;

    const FourBandEqLayout& layout;
    FiltBiquad sections[SectionCount];
    float level = 0.0f;
    float levelTarget = 0.0f;
};
