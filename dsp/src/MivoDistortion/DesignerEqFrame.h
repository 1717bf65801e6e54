#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"

// The tone-shaping modules of the distortion-pedal designer: a chain of
// second-order sections on the wet path, then a dry/wet mix and an output
// level, applied at once (no glide). A variant designs its sections from its
// knobs and may leave some out of the chain.
class DesignerEqFrame : public FxBase
{
public:
    static constexpr int kMaxSections = 8;

    // Off the table: "%1.1f" of 10 x the stored value (0).
    std::wstring getParameterText(int index) override;
    using FxBase::getParameterText;
    // Finite section states survive a power cycle; broken ones restart.
    void reset() override;

    BiquadCoeffs sectionCoeffs(int s) const { return sections[s].coeffs(); }
    float currentLevel() const { return level; }
    float currentMix() const { return mix; }

protected:
    // filtersInput: the chain runs in place over the block's input channel
    // (the engine hands each block its own copy), else from input to output.
    DesignerEqFrame(const ParameterRow* table, int count, int sectionCount, bool filtersInput);

    FiltBiquad& section(int s) { return sections[s]; }
    void setLevel(float gain) { level = gain; }
    void setMix(float wetShare) { mix = wetShare; }
    // Whether section s runs in this block.
    virtual bool sectionRuns(int) const { return true; }

    void processChannel(float* in, float* out, int samples) override;

private:
    FiltBiquad sections[kMaxSections];
    int sectionCount;
    bool filtersInput;
    float level = 1.0f;
    float mix = 1.0f;
    AutoBuffer dry;
};
