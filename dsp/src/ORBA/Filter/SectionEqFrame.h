#pragma once

#include "Core/FxBase.h"
#include "Core/Glide.h"
#include "Filters/FiltOnePole.h"
#include "Filters/SectionChain.h"

// The second-generation fixed-frequency equalisers: biquad sections in
// series, one per knob (30 x - 15 dB each), optionally a high-pass and a
// low-pass after them and an output level that glides up from silence.
// A variant gives its sections and options as data.

struct SectionEqLayout
{
    enum class Texts
    {
        Graphic,     // both forms: signed dB (four ways) and the pass filters' Hz
        SignedKnobs, // stored values signed dB, given values "%1.1fdB"
        Plain,       // both forms "%1.1fdB"
    };
    const SectionRow* sections; // one cascade (0); section i's gain is knob i's input
    int sectionCount;
    int level;        // knob of the output level, or -1
    float levelDbLow; // the level spans levelDbLow .. -levelDbLow over the knob
    bool levelInDouble;
    bool gainsInDouble; // band gains formed in double before rounding
    int highPass;       // knobs of the one-pole pass filters, or -1
    int lowPass;
    Texts texts;
};

class SectionEqFrame : public FxBase
{
public:
    // Filter states and the level survive a power cycle; only histories broken
    // by a non-finite sample are cleared.
    void reset() override;
    std::wstring getParameterText(int index, float value) override;
    using FxBase::getParameterText;

    BiquadCoeffs sectionCoeffs(int section) const { return chain.section(section).coeffs(); }
    float levelTarget() const { return level.targetValue(); }
    float currentLevel() const { return level.value(); }

protected:
    SectionEqFrame(const ParameterRow* table, int count, const SectionEqLayout& layout);

    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    float bandGainDb(float x) const;

    const SectionEqLayout& layout;
    SectionChain chain;
    FiltOnePole highPass;
    FiltOnePole lowPass;
    Glide level; // from 0
};
