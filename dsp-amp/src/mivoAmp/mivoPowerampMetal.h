#pragma once

#include "mivoAmp/PowerampFrame.h"

// "mivo.metalpoweramp": class A or AB with a choice of five driver
// triodes, drive into the power tubes, and separate resonance and presence peaks.
class mivoPowerampMetal : public PowerampFrame
{
public:
    // Parameter indices, in table order.
    enum Parameter
    {
        Topology,
        DriverTube,
        PowerTube,
        Master,
        Drive,
        Bias,
        PresenceMode,
        Presence,
        Unused8,
        Resonance,
        PresencePeak,
        Count
    };

    mivoPowerampMetal();
    ~mivoPowerampMetal() override = default;

    void prepareForRate() override;

protected:
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;
};
