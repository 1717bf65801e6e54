/*
 * Translates four knobs into threshold, speed and closing-level settings of the inherited gate
 * frame, which is set up here to key on the input. The constructor fixes the text source and the
 * knob order before start().
 */
#include "ORBA/NoiseGate/fxNoisegateBasic.h"

namespace
{
constexpr ParameterRow kNoisegateBasicKnobs[fxNoisegateBasic::KnobCount] = {
    {nullptr, 0.01f, law::tenths()},
    {nullptr, 0.7f, law::tenths()},
    {nullptr, 0.7f, law::tenths()},
    {nullptr, 1.0f, law::onOff(L"MUTE", L"REDUC")},
};
// The mode first, as the model sets its knobs.
constexpr int kNoisegateBasicOrder[fxNoisegateBasic::KnobCount] = {
    fxNoisegateBasic::Mode,
    fxNoisegateBasic::Threshold,
    fxNoisegateBasic::OpeningSpeed,
    fxNoisegateBasic::ClosingSpeed,
};
} // namespace

fxNoisegateBasic::fxNoisegateBasic() : NoisegateFrame(kNoisegateBasicKnobs, KnobCount, Key::Input)
{
    valueTextFollowsRows = true;
    setApplicationOrder(kNoisegateBasicOrder);
    start();
}

void fxNoisegateBasic::applyParameter(int index, float value)
{
    switch (index)
    {
    case Threshold: setThreshold(value); break;
    case OpeningSpeed: setBandSpeeds(value, false); break;
    case ClosingSpeed: setClosingSpeed(value); break;
    // The closing level is the gain a shut band settles at: 0 when the switch is on, otherwise
    // 0.1.
    case Mode: setClosingLevel(row(Mode).law.isOn(value) ? 0.0f : kReducedLevel); break;
    default: break;
    }
}

IFxCommon::TypeAndValueList fxNoisegateBasic::getParameterTypeAndValueList(int index)
{
    // The mode is a switch, so it offers just its two end values; the other knobs keep the frame's
    // answer.
    if (index == Mode)
        return {1, {0.0f, 1.0f}};
    return NoisegateFrame::getParameterTypeAndValueList(index);
}
