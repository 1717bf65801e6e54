/*
 * Turns knob and switch values into settings of the shared PowerampFrame, with three tube
 * topologies and no solid-state choice. applyParameter decodes each value for a frame setter, and
 * customText reuses the same decoding for the tube and topology names. The class overrides no tone
 * stage here, so its character comes from the voicing constant and the ranges chosen in
 * applyParameter.
 */
#include "mivoAmp/mivoPowerampGlassy.h"

#include "Core/UnitRange.h"
#include "mivoAmp/AmpChoices.h"
#include "mivoAmp/PowerampTexts.h"

namespace
{
constexpr ParameterRow kMivoPowerampGlassyParameters[mivoPowerampGlassy::Count] = {
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    // The vintage shelf runs above 0.5; the text names what runs.
    {nullptr, 0.0f, law::onOff(L"Presence: Vintage", L"Presence: Modern", SwitchRule::Above)},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};

// The driver triode runs at unity drive whatever the topology.
constexpr PowerampVoicing kMivoPowerampGlassyVoicing = {0, true, 0.005f, 0.4f, false, 0.0f, &kPresenceBogner};

PowerTopology mivoPowerampGlassyTopologyOf(float x)
{
    if (static_cast<double>(x) < 0.3)
        return PowerTopology::SingleEnded;
    // The default 0.5 is split load here, while mivoPoweramp reads it as push-pull. Compared as a
    // double, 0.7f is just below 0.7 and still gives split load.
    if (static_cast<double>(x) < 0.7)
        return PowerTopology::SplitLoad;
    return PowerTopology::PushPull;
}
} // namespace

mivoPowerampGlassy::mivoPowerampGlassy()
    : PowerampFrame(kMivoPowerampGlassyParameters, Count, kMivoPowerampGlassyVoicing)
{
    start();
}

void mivoPowerampGlassy::prepareForRate()
{
    setUpCore();
}

void mivoPowerampGlassy::applyParameter(int index, float x)
{
    switch (index)
    {
    case PowerTube: selectPowerTube(ampchoice::exactCode(x, kPowerTubeCount)); break;
    case Topology: setTopology(mivoPowerampGlassyTopologyOf(x)); break;
    case Master: setMaster(clampUnit(x)); break;
    case StageBalance: setStageBalanceKnob(clampUnit(x), 12.0f, -3.5f); break;
    case Bias: setBiasKnob(clampUnit(x)); break;
    case Presence: setPresenceKnob(clampUnit(x)); break;
    // Strictly above 0.5, to agree with the Above rule in the table; exactly 0.5 leaves the shelf
    // off.
    case PresenceMode: setVintageShelf(x > 0.5f); break;
    // One knob drives both depths in a ratio of three to one: 0.5 gives 4.5 for the resonance and
    // 1.5 for the presence.
    case Depth: setDepths(9.0f * clampUnit(x), 3.0f * clampUnit(x)); break;
    default: break;
    }
}

std::wstring mivoPowerampGlassy::customText(int index, float x)
{
    switch (index)
    {
    case PowerTube: return powerTubeText(ampchoice::exactCode(x, kPowerTubeCount), x);
    case Topology: return powerTopology(mivoPowerampGlassyTopologyOf(x)).text;
    default: return tenthsText(x);
    }
}
