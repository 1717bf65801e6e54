#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"

// Attack equaliser: a sixth-order low band below 150 Hz and a sixth-order
// high band above 3500 Hz added to the dry signal, each with its own amount.
// The three gains glide once per host block, a tenth of the way each time.
class fxEQAttack : public FxBase
{
public:
    enum Parameter
    {
        LowAmount,
        HighAmount,
        DryLevel,
        Count
    };

    fxEQAttack();

    // One glide step per host block, however the block is cut into pieces.
    void process(float** inputs, float** outputs, int samples) override;
    using FxBase::process;
    // Filter states and gains survive a power cycle; only histories broken by
    // a non-finite sample are cleared.
    void reset() override;

    float lowGain() const { return gains[Low]; }
    float highGain() const { return gains[High]; }
    float dryGain() const { return gains[Dry]; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    enum Gain
    {
        Low,
        High,
        Dry,
        GainCount
    };
    static constexpr int kSections = 3;

    // Both glides start at 0.5 when made, so the dry gain falls from there.
    float gains[GainCount] = {0.5f, 0.5f, 0.5f};
    float targets[GainCount] = {};
    FiltBiquad lowPass[kSections];
    FiltBiquad highPass[kSections];
    AutoBuffer lowBand, highBand;
};
