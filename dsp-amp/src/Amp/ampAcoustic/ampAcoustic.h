#pragma once

#include "Amp/ampAcoustic/AcousticFrame.h"
#include "Filters/FiltBiquad.h"
#include "Tables/Taper.h"

// The acoustic amplifier: one long body response beside two filter paths of
// five sections each (the voicing knob picks their set), then the master
// and three bands.
class ampAcoustic : public AcousticFrame
{
public:
    enum Parameter
    {
        Master,
        Bass,
        Middle,
        Treble,
        Voicing,
        Count
    };
    static constexpr int kPathSections = 5;

    ampAcoustic();

    void reset() override;

    // Views for tests.
    const FiltBiquad& pathSection(int path, int i) const { return paths[path][i]; }
    const FiltBiquad& band(int i) const { return bands[i]; }
    const Taper& masterTaper() const { return master; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    void applyVoicing(bool setB);

    FiltBiquad paths[2][kPathSections];
    FiltBiquad bands[3]; // bass, middle, treble
    Taper master;
    float pathOut[2][kMaxChunkSamples] = {};
};
