/*
 * Turns knob and switch values into settings of the shared PowerampFrame, adding only two scale
 * factors of its own. Each of the two peak switches stores a scale and then applies its knob
 * again, and the knobs' shared case multiplies both scales by their stored values and sends the
 * pair to the frame. A change to any of these four controls therefore refreshes both depths.
 */
#include "mivoAmp/mivoPowerampCrunch.h"

#include "Core/UnitRange.h"
#include "mivoAmp/AmpChoices.h"
#include "mivoAmp/PowerampTexts.h"

namespace
{
constexpr ParameterLaw kPushSwitch = law::onOff(L"Resonate: Push", L"Resonate: Normal", SwitchRule::Sided);

constexpr ParameterRow kMivoPowerampCrunchParameters[mivoPowerampCrunch::Count] = {
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::onOff(L"Topology: CLASS AB", L"Topology: CLASS A", SwitchRule::AtLeast)},
    {nullptr, 0.5f, law::linear(10.0f, 1.0f)},
    {nullptr, 0.5f, law::linear(10.0f, 1.0f)},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, kPushSwitch},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, kPushSwitch},
    {nullptr, 0.5f, law::tenths()},
    // The vintage shelf runs above 0.5; the text names what runs.
    {nullptr, 0.0f, law::onOff(L"Presence: Vintage", L"Presence: Modern", SwitchRule::Above)},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};

constexpr PowerampVoicing kMivoPowerampCrunchVoicing = {0, true, 0.005f, 0.4f, true, 0.0f, &kPresenceBogner};

// Choices 0 .. 0.005 by their mid-points; above the last nothing changes.
int powerTubeOf(float x)
{
    // The table's default of 0.5 lies above every choice, so at its default this parameter leaves
    // the power tube as it is.
    return ampchoice::rangeCode(x, kPowerTubeCount);
}
} // namespace

mivoPowerampCrunch::mivoPowerampCrunch()
    : PowerampFrame(kMivoPowerampCrunchParameters, Count, kMivoPowerampCrunchVoicing)
{
    start();
}

void mivoPowerampCrunch::prepareForRate()
{
    setUpCore();
}

void mivoPowerampCrunch::applyParameter(int index, float x)
{
    switch (index)
    {
    case PowerTube: selectPowerTube(powerTubeOf(x)); break;
    // Class A is the split-load circuit, class AB the push-pull one.
    case Topology: setTopology(x < 0.5f ? PowerTopology::SplitLoad : PowerTopology::PushPull); break;
    case Master: setMaster(clampUnit(x)); break;
    case StageBalance: setStageBalanceKnob(clampUnit(x), 15.0f, -3.5f); break;
    case Bias: setBiasKnob(clampUnit(x)); break;
    case ResonanceMode:
        // With the knob at 0.5 the depth is 6 when pushed and 2.25 when normal. The scale has to
        // be stored before the knob is applied again, or the old one would be used.
        resonanceScale = x > 0.5f ? 12.0f : 4.5f;
        applyParameter(Resonance, value(Resonance));
        break;
    case PresencePeakMode:
        presenceScale = x > 0.5f ? 12.0f : 3.0f;
        applyParameter(PresencePeak, value(PresencePeak));
        break;
    case Resonance:
    case PresencePeak:
        // setDepths takes both depths at once, so either knob sends the other's too. Both are read
        // through value() and not from x, which needs the new value to be stored before this case
        // runs.
        setDepths(resonanceScale * clampUnit(value(Resonance)), presenceScale * clampUnit(value(PresencePeak)));
        break;
    // The sense is the reverse of mivoPoweramp, where the shelf runs below 0.5; the default 0
    // leaves it off here.
    case PresenceMode: setVintageShelf(x > 0.5f); break;
    case Presence: setPresenceKnob(clampUnit(x)); break;
    default: break;
    }
}

std::wstring mivoPowerampCrunch::customText(int index, float x)
{
    // Shares powerTubeOf with applyParameter, so the text follows the same ranges as the
    // selection.
    if (index == PowerTube)
        return powerTubeText(powerTubeOf(x), x);
    return tenthsText(x);
}
