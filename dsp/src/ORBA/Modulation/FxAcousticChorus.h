#pragma once

#include "Common/Modulation/ModulationModelFrame.h"
#include "Filters/FiltBiquad.h"
#include "ORBA/Modulation/EnsembleSource.h"

// Chorus for acoustic guitar: the ensemble source (chorus core or cos^2
// vibrato, then the voice chain), a bass and a treble shelf, added to the dry
// signal by a glided effect level. Chorus mode keeps the dry signal at unity;
// Vibrato mode lowers it toward 0.4 as the level rises. One instance serves
// one or two channels.
class FxAcousticChorus : public ModulationModelFrame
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

    void reset() override;

    const EnsembleSource& source() const { return ensemble; }
    float levelNow() const { return level; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    void processPair(float* const* in, float* const* out, int n, int channels) override;

private:
    EnsembleSource ensemble;
    FiltBiquad lowShelves[2];
    FiltBiquad highShelves[2];
    float levelTarget = 0.0f;
    float level = 0.0f;
};
