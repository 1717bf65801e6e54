/*
 * Turns knob and switch values into settings of the shared PowerampFrame and keeps no filters or
 * settings of its own. applyParameter decodes a value and passes the result to one of the frame's
 * setters. customText decodes topology and tube values with the same helpers, so the text shown
 * and the choice applied follow one rule.
 */
#include "mivoAmp/mivoPoweramp.h"

#include "Core/UnitRange.h"
#include "mivoAmp/AmpChoices.h"
#include "mivoAmp/PowerampTexts.h"

namespace
{
constexpr ParameterRow kMivoPowerampParameters[mivoPoweramp::Count] = {
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::linear(12.0f, -6.0f, L"dB")},
    {nullptr, 0.5f, law::linear(12.0f, -6.0f, L"dB")},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"Presence: Modern", L"Presence: Vintage", SwitchRule::Sided)},
    {nullptr, 0.5f, law::onOff(L"Resonate: Push", L"Resonate: Normal", SwitchRule::Sided)},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};

constexpr PowerampVoicing kMivoPowerampVoicing = {3, true, 0.005f, 0.4f, true, 0.0f, &kPresenceBogner};

PowerTopology mivoPowerampTopologyOf(float x)
{
    if (static_cast<double>(x) < 0.3)
        return PowerTopology::SingleEnded;
    if (x < 0.5f)
        return PowerTopology::SplitLoad;
    // The cast matters at the boundary: 0.7f is about 0.69999999 as a double, so it still selects
    // push-pull, while a comparison in float would give solid state. The default 0.5 is push-pull
    // too.
    if (static_cast<double>(x) < 0.7)
        return PowerTopology::PushPull;
    return PowerTopology::SolidState;
}

// Only the first three triodes can drive this stage.
int mivoPowerampDriverRowOf(float x)
{
    // A value that matches no code comes back negative and is passed on as it is, both to
    // selectDriverTube and to driverTubeText.
    return ampchoice::exactCode(x, 3);
}
} // namespace

mivoPoweramp::mivoPoweramp() : PowerampFrame(kMivoPowerampParameters, Count, kMivoPowerampVoicing)
{
    // Called from this body and not from the base constructor, where a virtual call would not yet
    // reach this class's overrides.
    start();
}

void mivoPoweramp::prepareForRate()
{
    setUpCore();
}

void mivoPoweramp::applyParameter(int index, float x)
{
    switch (index)
    {
    case Topology: setTopology(mivoPowerampTopologyOf(x)); break;
    // The new law is heard from the next change of the master.
    case MasterTaper: setMasterTaper(static_cast<double>(x) < 0.6 ? 6 : 3); break;
    case Master: setMaster(clampUnit(x)); break;
    case DriverTube: selectDriverTube(mivoPowerampDriverRowOf(x)); break;
    case PowerTube: selectPowerTube(ampchoice::exactCode(x, kPowerTubeCount)); break;
    // Spans -9 to +9, with the default 0.5 giving 0; the two level knobs below are centred the
    // same way over -6 to +6.
    case Drive: setStageDrive(18.0f * clampUnit(x) - 9.0f); break;
    case DriverLevel: setDriverLevel(12.0f * clampUnit(x) - 6.0f); break;
    case PowerLevel: setStageLevel(12.0f * clampUnit(x) - 6.0f); break;
    case Bias: setBiasKnob(clampUnit(x)); break;
    case PresenceMode: setVintageShelf(x < 0.5f); break;
    case ResonanceMode:
        // The push state is set first and the stored Depth value is then applied again, so the
        // depth setter runs after the switch has its new state. Exactly 0.5 is not pushed.
        setResonancePush(x > 0.5f);
        applyParameter(Depth, value(Depth));
        break;
    case Presence: setPresenceKnob(clampUnit(x)); break;
    case Depth: setDepthKnob(clampUnit(x)); break;
    default: break;
    }
}

std::wstring mivoPoweramp::customText(int index, float x)
{
    switch (index)
    {
    case Topology: return powerTopology(mivoPowerampTopologyOf(x)).text;
    // The driver is a preamp triode and is named as one.
    case DriverTube: return driverTubeText(mivoPowerampDriverRowOf(x), x);
    case PowerTube: return powerTubeText(ampchoice::exactCode(x, kPowerTubeCount), x);
    default: return tenthsText(x);
    }
}
