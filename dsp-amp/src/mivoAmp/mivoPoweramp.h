#pragma once

#include "mivoAmp/PowerampFrame.h"

// "mivo.poweramp": the fullest power amp, with every control of the frame:
// topology, master law, driver and power tubes, drive and levels, bias,
// presence knob and the resonance and presence depth.
class mivoPoweramp : public PowerampFrame
{
public:
    mivoPoweramp();
    ~mivoPoweramp() override = default;

    void onSampleRateChanged() override;

protected:
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;
};
