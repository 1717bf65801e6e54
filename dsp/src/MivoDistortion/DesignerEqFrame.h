#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/SectionChain.h"

// The tone-shaping modules of the distortion-pedal designer: a chain of
// second-order sections on the wet path (one cascade of the variant's
// section table), then a dry/wet mix and an output level, applied at once (no
// glide). A variant sets its sections' inputs from its knobs and may take
// some out of the chain.
class DesignerEqFrame : public FxBase
{
public:
    static constexpr int kMaxSections = SectionChain::kMostSections;

    // Off the table: "%1.1f" of 10 x the stored value (0).
    std::wstring getParameterText(int index) override;
    using FxBase::getParameterText;
    // Finite section states survive a power cycle; broken ones restart.
    void reset() override;

    BiquadCoeffs sectionCoeffs(int s) const { return chain.section(s).coeffs(); }
    float currentLevel() const { return level; }
    float currentMix() const { return mix; }

protected:
    // filtersInput: the chain runs in place over the block's input channel
    // (the engine hands each block its own copy), else from input to output.
    // The rows all name cascade 0.
    template <size_t N>
    DesignerEqFrame(const ParameterRow* table, int count, const SectionRow (&rows)[N], bool filtersInput)
        : DesignerEqFrame(table, count, rows, static_cast<int>(N), filtersInput)
    {
        static_assert(N <= kMaxSections, "more sections than the chain holds");
    }

    // Set the inputs a knob moves, then design() (in the parameter hook).
    SectionChain& sections() { return chain; }
    void setLevel(float gain) { level = gain; }
    void setMix(float wetShare) { mix = wetShare; }

    void prepareForRate() override;
    void processChannel(float* in, float* out, int samples) override;

private:
    DesignerEqFrame(const ParameterRow* table, int count, const SectionRow* rows, int sectionCount, bool filtersInput);

    SectionChain chain;
    bool filtersInput;
    float level = 1.0f;
    float mix = 1.0f;
    AutoBuffer dry;
};
