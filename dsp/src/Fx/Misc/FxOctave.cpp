/*
 * Maps three knobs onto the level tapers of OctaveDividerFrame, which does the audio work with
 * both voices switched on.
 */
#include "Fx/Misc/FxOctave.h"

namespace
{
constexpr ParameterRow kOctaveKnobs[FxOctave::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};
// Lists knob indices, not positions: the voices come before the dry level, unlike the enum's
// order.
constexpr int kOctaveOrder[FxOctave::KnobCount] = {FxOctave::OneOctaveDown, FxOctave::TwoOctavesDown,
                                                   FxOctave::DryLevel};
} // namespace

FxOctave::FxOctave() : OctaveDividerFrame(kOctaveKnobs, KnobCount, kOctaveOrder, true)
{
    start();
}

void FxOctave::applyParameter(int index, float x)
{
    switch (index)
    {
    case TwoOctavesDown: secondTaper.setKnob(x); break;
    case DryLevel: dryTaper.setKnob(x); break;
    case OneOctaveDown: firstTaper.setKnob(x); break;
    default: break;
    }
}
