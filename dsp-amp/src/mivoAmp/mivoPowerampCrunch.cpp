#include "mivoAmp/mivoPowerampCrunch.h"

#include "Core/UnitRange.h"
#include "mivoAmp/AmpChoices.h"
#include "mivoAmp/PowerampTexts.h"

namespace
{
enum Index
{
    PowerTube, Topology, Master, StageBalance, Bias, ResonanceMode, Resonance, PresencePeakMode, PresencePeak,
    PresenceMode, Presence, Unused11, Unused12,
    Count
};

constexpr AmpSwitchText kPushSwitch = {L"Resonate: Push", L"Resonate: Normal", AmpSwitchRule::Sided};

constexpr AmpParameter kParameters[Count] = {
    {0.5f, AmpText::Custom},
    {0.5f, AmpText::Switch, {L"Topology: CLASS AB", L"Topology: CLASS A", AmpSwitchRule::AtLeast}},
    {0.5f, AmpText::TenthsPlusOne},
    {0.5f, AmpText::TenthsPlusOne},
    {0.5f, AmpText::Tenths},
    {0.5f, AmpText::Switch, kPushSwitch},
    {0.5f, AmpText::Tenths},
    {0.5f, AmpText::Switch, kPushSwitch},
    {0.5f, AmpText::Tenths},
    // The vintage shelf runs above 0.5; the text names what runs.
    {0.0f, AmpText::Switch, {L"Presence: Vintage", L"Presence: Modern", AmpSwitchRule::Above}},
    {0.5f, AmpText::Tenths},
    {0.5f, AmpText::Tenths},
    {0.5f, AmpText::Tenths},
};

constexpr PowerampVoicing kVoicing = {0, true, 0.005f, 0.4f, true, 0.0f, &kPresenceBogner};

// Choices 0 .. 0.005 by their mid-points; above the last nothing changes.
int powerTubeOf(float x)
{
    return ampchoice::rangeCode(x, kPowerTubeCount);
}
} // namespace

mivoPowerampCrunch::mivoPowerampCrunch() : PowerampFrame(kParameters, Count, kVoicing)
{
    onSampleRateChanged();
    startGlides();
    applyInitialValues();
}

void mivoPowerampCrunch::onSampleRateChanged()
{
    setUpCore();
    reapplyAll();
}

void mivoPowerampCrunch::applyParameter(int index, float x)
{
    switch (index)
    {
    case PowerTube:
        selectPowerTube(powerTubeOf(x));
        break;
    // Class A is the split-load circuit, class AB the push-pull one.
    case Topology: setTopology(x < 0.5f ? PowerTopology::SplitLoad : PowerTopology::PushPull); break;
    case Master: setMaster(clampUnit(x)); break;
    case StageBalance: setStageBalanceKnob(clampUnit(x), 15.0f, -3.5f); break;
    case Bias: setBiasKnob(clampUnit(x)); break;
    case ResonanceMode:
        resonanceScale = x > 0.5f ? 12.0f : 4.5f;
        applyParameter(Resonance, value(Resonance));
        break;
    case PresencePeakMode:
        presenceScale = x > 0.5f ? 12.0f : 3.0f;
        applyParameter(PresencePeak, value(PresencePeak));
        break;
    case Resonance:
    case PresencePeak:
        setDepths(resonanceScale * clampUnit(value(Resonance)), presenceScale * clampUnit(value(PresencePeak)));
        break;
    case PresenceMode: setVintageShelf(x > 0.5f); break;
    case Presence: setPresenceKnob(clampUnit(x)); break;
    default: break;
    }
}

std::wstring mivoPowerampCrunch::customText(int index, float x)
{
    if (index == PowerTube)
        return powerTubeText(powerTubeOf(x), x);
    return ampTenthsText(x);
}
