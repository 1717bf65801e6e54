#pragma once

#include "Common/Modulation/FirstGenModulationFrame.h"
#include "Common/Modulation/SquaredCosineSweep.h"

// Tremolo: the dry share (1 - mix) plus mix times the signal under a
// squared-cosine gain, which dips twice per sweep period.
class FxTremolo : public FirstGenModulationFrame
{
public:
    enum Parameter
    {
        Rate,
        Depth,
        Mix,
        Count
    };

    FxTremolo();

    const SquaredCosineSweep& gainSweep() const { return sweep; }

protected:
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;

private:
    SquaredCosineSweep sweep;
    float mix = 0.0f;
};
