#pragma once

#include "mivoAmp/PowerampFrame.h"

// "mivo.basspoweramp": four topologies by code, a contour peak after
// the presence knob, a fixed 6 dB more into the power tubes, and slower
// glides that keep a bass note steady.
class mivoPowerampBass : public PowerampFrame
{
public:
    // Parameter indices, in table order.
    enum Parameter
    {
        Topology,
        PowerTube,
        Master,
        StageBalance,
        ContourMode,
        Contour,
        Bias,
        PresenceMode,
        Presence,
        ResonanceMode,
        Depth,
        Count
    };

    mivoPowerampBass();
    ~mivoPowerampBass() override = default;

    void reset() override;
    void prepareForRate() override;

    float contourDb() const { return contourGain; }

protected:
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;
    void toneBeforeTubes(float* out, int n) override;
    void toneBeforeTubesPair(PowerampFrame& right, float* outL, float* outR, int n) override;

private:
    FiltBiquad contourPeak;
    float contourGain = 0.0f;
};
