#pragma once

#include "mivoAmp/PowerampFrame.h"

// "mivo.glassypoweramp": a clean power amp whose driver triode runs at
// unity drive, with three topologies and a single depth control.
class mivoPowerampGlassy : public PowerampFrame
{
public:
    // Parameter indices, in table order.
    enum Parameter
    {
        PowerTube,
        Topology,
        Master,
        StageBalance,
        Unused4,
        Bias,
        Presence,
        PresenceMode,
        Depth,
        Unused9,
        Count
    };

    mivoPowerampGlassy();
    ~mivoPowerampGlassy() override = default;

    void prepareForRate() override;

protected:
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;
};
