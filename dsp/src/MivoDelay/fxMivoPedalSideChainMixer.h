#pragma once

#include "Core/FxBase.h"
#include "Core/Glide.h"

// Blends a block's side-chain input into its main input by the pedal's mix
// law (the main input in the place of the echoes, the side chain in the place
// of the dry signal), then applies a level. One instance serves both channels.
// A missing side chain (no array, or no pointer for a channel) is silence.
class fxMivoPedalSideChainMixer : public FxBase
{
public:
    enum Parameter
    {
        Mix,
        Level,
        Count
    };

    fxMivoPedalSideChainMixer();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    // Past the last knob: -1 and "error", as the page expects.
    float getParameter(int index) override;
    std::wstring getParameterText(int index) override;
    using FxBase::getParameterText;

    // Views for tests.
    float mainGain() const { return mainGlide.value(); }
    float sideChainGain() const { return sideGlide.value(); }
    float mainTarget() const { return mainGlide.targetValue(); }
    float sideChainTarget() const { return sideGlide.targetValue(); }
    float outputGain() const { return output; }

protected:
    void applyParameter(int index, float value) override;

private:
    // Both start from silence and glide to their targets, 1 % of the way per sample.
    Glide mainGlide;
    Glide sideGlide;
    float output = 1.0f;
};
