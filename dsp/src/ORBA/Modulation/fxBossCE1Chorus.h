#pragma once

#include "Core/FxBase.h"
#include "ORBA/Modulation/EnsembleSource.h"

// Boss CE-1 chorus ensemble: the ensemble source (chorus core or cos^2
// vibrato, then the voice chain) added to the dry signal by the effect
// level, all scaled by the output level; both levels apply at once, without
// a glide. Chorus mode keeps the dry signal at unity; Vibrato mode lowers it
// toward 0.4 as the effect level rises. One instance serves one or two channels.
class fxBossCE1Chorus : public FxBase
{
public:
    enum Parameter
    {
        OutputLevel,
        EffectLevel,
        Depth,
        Rate,
        Mode,
        Count
    };

    fxBossCE1Chorus();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    void reset() override { ensemble.reset(); }
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    const EnsembleSource& source() const { return ensemble; }

protected:
    void prepareForRate() override { ensemble.prepareForRate(); }
    void applyParameter(int index, float x) override;

private:
    void processBlock(float* const* in, float* const* out, int n, int channels);

    EnsembleSource ensemble;
    float outputGain = 0.0f;
    float effectGain = 0.0f;
};
