#include "ORBA/Modulation/FxMuTronIII.h"

namespace
{
constexpr ParameterRow kParameters[FxMuTron::Count] = {
    {nullptr, 0.3f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    // Above the middle the wider, higher range; the text follows the sound
    // at the middle itself, which selects the lower range.
    {nullptr, 0.6f, law::onOff(L"HIGH", L"LOW", SwitchRule::Above)},
    // The lower half sweeps upwards, as the first generation's switch does.
    {nullptr, 0.4f, law::onOff(L"UP", L"DOWN", SwitchRule::AtLeast)},
};

constexpr EnvelopeFilterVoicing kVoicing = {
    FxMuTron::Mode,
    FxMuTron::Resonance,
    FxMuTron::FollowerGain,
    FxMuTron::Range,
    FxMuTron::Direction,
    6.0,
    2.0,
    20.0,
    100.0f,
    1200.0f,
    200.0f,
    3000.0f,
    0.18883880972862244f,
    L"N",
};
} // namespace

FxMuTronIII::FxMuTronIII() : FxMuTron(kParameters, kVoicing)
{
    valueTextFollowsRows = true;
    start();
}

IFxCommon::TypeAndValueList FxMuTronIII::getParameterTypeAndValueList(int index)
{
    switch (index)
    {
    case Mode: return {1, {0.0f, 0.4f, 0.55f, 1.0f}};
    case Range:
    case Direction: return {1, {0.0f, 1.0f}};
    default: return {0, {0.0f, 1.0f}};
    }
}
