#pragma once

#include "mivoAmp/PowerampFrame.h"

// "mivo.glassypoweramp": a clean power amp whose driver triode runs at
// unity drive, with three topologies and a single depth control.
class mivoPowerampGlassy : public PowerampFrame
{
public:
    mivoPowerampGlassy();
    ~mivoPowerampGlassy() override = default;

    void onSampleRateChanged() override;

protected:
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;
};
