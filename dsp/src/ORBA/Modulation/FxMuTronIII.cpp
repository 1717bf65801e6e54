#include "ORBA/Modulation/FxMuTronIII.h"

namespace
{
// Above the middle the wider, higher range; the text follows the sound at
// the middle itself, which selects the lower range.
constexpr auto kMuTronIIIParameters =
    FxMuTron::circuitTable({nullptr, 0.6f, law::onOff(L"HIGH", L"LOW", SwitchRule::Above)});
constexpr EnvelopeFilterVoicing kMuTronIIIVoicing = FxMuTron::circuitVoicing(100.0f, 1200.0f, 200.0f, 3000.0f);
} // namespace

FxMuTronIII::FxMuTronIII() : FxMuTron(kMuTronIIIParameters.data(), kMuTronIIIVoicing)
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
