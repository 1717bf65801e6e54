#pragma once

#include "mivoAmp/PowerampFrame.h"

// "mivo.crunchpoweramp": class A or AB, power tubes by range, separate
// resonance and presence-peak switches, and a vintage shelf that runs when
// its switch is up.
class mivoPowerampCrunch : public PowerampFrame
{
public:
    // Parameter indices, in table order.
    enum Parameter
    {
        PowerTube,
        Topology,
        Master,
        StageBalance,
        Bias,
        ResonanceMode,
        Resonance,
        PresencePeakMode,
        PresencePeak,
        PresenceMode,
        Presence,
        Unused11,
        Unused12,
        Count
    };

    mivoPowerampCrunch();
    ~mivoPowerampCrunch() override = default;

    void prepareForRate() override;

protected:
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    float resonanceScale = 4.5f, presenceScale = 3.0f;
};
