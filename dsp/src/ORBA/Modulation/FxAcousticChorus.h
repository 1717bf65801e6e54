#pragma once

#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "ORBA/Modulation/EnsembleSource.h"

// Chorus for acoustic guitar: the ensemble source (chorus core or cos^2
// vibrato, then the voice chain), a bass and a treble shelf, added to the dry
// signal by a glided effect level. Chorus mode keeps the dry signal at unity;
// Vibrato mode lowers it toward 0.4 as the level rises. One instance serves
// one or two channels.
class FxAcousticChorus : public FxBase
{
public:
    enum Parameter
    {
        EffectLevel,
        Bass,
        Treble,
        Rate,
        Depth,
        Mode,
        Count
    };

    FxAcousticChorus();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    void reset() override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    const EnsembleSource& source() const { return ensemble; }
    float levelNow() const { return level; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;

private:
    void processBlock(float* const* in, float* const* out, int n, int channels);

    EnsembleSource ensemble;
    FiltBiquad lowShelves[2];
    FiltBiquad highShelves[2];
    float levelTarget = 0.0f;
    float level = 0.0f;
};
