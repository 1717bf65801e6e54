#pragma once

#include "mivoAmp/PowerampFrame.h"

// "mivo.crunchpoweramp": class A or AB, power tubes by range, separate
// resonance and presence-peak switches, and a vintage shelf that runs when
// its switch is up.
class mivoPowerampCrunch : public PowerampFrame
{
public:
    mivoPowerampCrunch();
    ~mivoPowerampCrunch() override = default;

    void onSampleRateChanged() override;

protected:
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    float resonanceScale = 4.5f, presenceScale = 3.0f;
};
