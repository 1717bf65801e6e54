#pragma once

#include "Common/Modulation/CE1Knobs.h"
#include "Common/Modulation/ModulationModelFrame.h"
#include "ORBA/Modulation/EnsembleSource.h"

// Boss CE-1 chorus ensemble: the ensemble source (chorus core or cos^2
// vibrato, then the voice chain) added to the dry signal by the effect
// level, all scaled by the output level; both levels apply at once, without
// a glide. Chorus mode keeps the dry signal at unity; Vibrato mode lowers it
// toward 0.4 as the effect level rises. One instance serves one or two channels.
class fxBossCE1Chorus : public ModulationModelFrame, public CE1Knobs
{
public:
    fxBossCE1Chorus();

    void reset() override { ensemble.reset(); }

    const EnsembleSource& source() const { return ensemble; }

protected:
    void prepareForRate() override { ensemble.prepareForRate(); }
    void applyParameter(int index, float x) override;
    void processPair(float* const* in, float* const* out, int n, int channels) override;

private:
    EnsembleSource ensemble;
    float outputGain = 0.0f;
    float effectGain = 0.0f;
};
