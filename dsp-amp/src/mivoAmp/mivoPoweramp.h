#pragma once

#include "mivoAmp/PowerampFrame.h"

// "mivo.poweramp": the fullest power amp, with every control of the frame:
// topology, master law, driver and power tubes, drive and levels, bias,
// presence knob and the resonance and presence depth.
class mivoPoweramp : public PowerampFrame
{
public:
    // Parameter indices, in table order.
    enum Parameter
    {
        Topology,
        MasterTaper,
        Master,
        DriverTube,
        PowerTube,
        Drive,
        DriverLevel,
        PowerLevel,
        Unused8,
        Unused9,
        Bias,
        PresenceMode,
        ResonanceMode,
        Presence,
        Depth,
        Count
    };

    mivoPoweramp();
    ~mivoPoweramp() override = default;

    void prepareForRate() override;

protected:
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;
};
