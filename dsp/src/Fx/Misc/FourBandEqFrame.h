#pragma once

#include "Core/FxBase.h"
#include "Filters/SectionChain.h"

// The first-generation parametric equalisers ("AcousticEQ", "PQ4Orlo"): a low
// shelf, two peaks whose centres are knobs, a high shelf, then an output level.
// A variant gives its table and its sections; every band gain and frequency
// is the row's law of the knob, and the level spans -18..+18 dB.
struct FourBandEqLayout
{
    // The sections in their order (one cascade, 0): a gain or a frequency a
    // knob moves is that knob's input, fromInput(its index).
    SectionRow sections[4];
    int level;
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

    BiquadCoeffs sectionCoeffs(int section) const { return chain.section(section).coeffs(); }
    float currentLevel() const { return level; }

protected:
    FourBandEqFrame(const ParameterRow* table, const FourBandEqLayout& layout);

    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    // The row's law of the held knob, in double (gains in dB).
    double mapped(int index) const;

    const FourBandEqLayout& layout;
    SectionChain chain;
    float level = 0.0f;
    float levelTarget = 0.0f;
};
