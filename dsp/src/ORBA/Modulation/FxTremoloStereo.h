#pragma once

#include "Common/Modulation/FirstGenModulationFrame.h"
#include "Common/Modulation/SquaredCosineSweep.h"
#include "Core/Glide.h"

// Stereo tremolo: one squared sweep, a blend of a cosine and a triangle of
// the same period, on both channels, with the fixed mix 0.6 and a glided
// output level (-15 .. +15 dB). A one-channel block writes output 0 only.
// It is driven as the first-generation stereo members are.
class FxTremoloStereo : public FirstGenModulationFrame
{
public:
    enum Parameter
    {
        Depth,
        Shape,
        Speed,
        Level,
        Count
    };

    FxTremoloStereo();

    const SquaredCosineSweep& gainSweep() const { return sweep; }
    float levelNow() const { return level.value(); }

    static constexpr float kMix = 0.6f;

protected:
    void applyParameter(int index, float x) override;

private:
    void processPair(float* const* in, float* const* out, int n, bool stereo) override;

    SquaredCosineSweep sweep;
    Glide level;
    float shape = 0.0f;
};
