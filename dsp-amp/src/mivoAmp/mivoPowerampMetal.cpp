/*
 * Maps the metal power amp's parameter values onto the setters of PowerampFrame; no audio is
 * processed here. The table gives each parameter its default and text rule, applyParameter turns a
 * knob value into a tube, a topology or a level, and customText names the two tubes. Both methods
 * decode a tube value through the same call, so the text and the selection agree.
 */
#include "mivoAmp/mivoPowerampMetal.h"

#include "Core/UnitRange.h"
#include "mivoAmp/AmpChoices.h"
#include "mivoAmp/PowerampTexts.h"

namespace
{
constexpr ParameterRow kMivoPowerampMetalParameters[mivoPowerampMetal::Count] = {
    {nullptr, 0.5f, law::onOff(L"Topology: Class AB", L"Topology: Class A", SwitchRule::AtLeast)},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    // The presence-mode switch: the vintage shelf runs below 0.5.
    {nullptr, 0.0f, law::onOff(L"Presence: Modern", L"Presence: Vintage", SwitchRule::Sided)},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};

constexpr PowerampVoicing kMivoPowerampMetalVoicing = {0, true, 0.005f, 0.4f, true, 0.0f, &kPresenceBogner};

// Five triodes; any value but the first four codes selects the last.
int mivoPowerampMetalDriverRowOf(float x)
{
    const int k = ampchoice::exactCode(x, 4);
    return k < 0 ? 4 : k;
}
} // namespace

mivoPowerampMetal::mivoPowerampMetal() : PowerampFrame(kMivoPowerampMetalParameters, Count, kMivoPowerampMetalVoicing)
{
    start();
}

void mivoPowerampMetal::prepareForRate()
{
    setUpCore();
}

void mivoPowerampMetal::applyParameter(int index, float x)
{
    switch (index)
    {
    // The default of 0.5 lands on PushPull, since only lower values pick SplitLoad.
    case Topology: setTopology(x < 0.5f ? PowerTopology::SplitLoad : PowerTopology::PushPull); break;
    case DriverTube: selectDriverTube(mivoPowerampMetalDriverRowOf(x)); break;
    case PowerTube: selectPowerTube(ampchoice::exactCode(x, kPowerTubeCount)); break;
    case Master: setMaster(clampUnit(x)); break;
    // The middle of the knob is neutral: 0 gives -9, 0.5 gives 0 and 1 gives 9.
    case Drive: setStageDrive(18.0f * clampUnit(x) - 9.0f); break;
    case Bias: setBiasKnob(clampUnit(x)); break;
    case PresenceMode: setVintageShelf(x < 0.5f); break;
    case Presence: setPresenceKnob(clampUnit(x)); break;
    case Resonance:
    // Both peaks are set in one call, so a change to either knob reads the two stored values
    // instead of x. With both knobs at 0.5 the call gets 4.5 and 3.
    case PresencePeak: setDepths(9.0f * clampUnit(value(Resonance)), 6.0f * clampUnit(value(PresencePeak))); break;
    default: break;
    }
}

std::wstring mivoPowerampMetal::customText(int index, float x)
{
    switch (index)
    {
    // The driver is a preamp triode and is named as the one in use.
    case DriverTube: return driverTubeText(mivoPowerampMetalDriverRowOf(x), x);
    case PowerTube: return powerTubeText(ampchoice::exactCode(x, kPowerTubeCount), x);
    default: return tenthsText(x);
    }
}
