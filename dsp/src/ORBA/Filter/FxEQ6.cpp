/*
 * Describes six peaks and an output level as data for SectionEqFrame, which runs the level after
 * the peaks.
 */
#include "ORBA/Filter/FxEQ6.h"

namespace
{
constexpr float kEQ6Q = 0.7f;
// Section i's gain is knob i's input.
constexpr SectionRow kEQ6Sections[] = {
    {0, SectionKind::Peak, fromInput(0), {100.0f}, {kEQ6Q}},  {0, SectionKind::Peak, fromInput(1), {200.0f}, {kEQ6Q}},
    {0, SectionKind::Peak, fromInput(2), {400.0f}, {kEQ6Q}},  {0, SectionKind::Peak, fromInput(3), {800.0f}, {kEQ6Q}},
    {0, SectionKind::Peak, fromInput(4), {1600.0f}, {kEQ6Q}}, {0, SectionKind::Peak, fromInput(5), {3200.0f}, {kEQ6Q}},
};
// The level's target is computed in double (true) and the band gains in float (false). A low end
// of -15 gives the level the same 30 x - 15 law as the bands.
constexpr SectionEqLayout kEQ6Layout = {
    kEQ6Sections, 6, FxEQ6::Level, -15.0f, true, false, -1, -1, SectionEqLayout::Texts::SignedKnobs};

constexpr ParameterRow kEQ6Knob = {nullptr, 0.5f, law::custom()};
constexpr ParameterRow kEQ6Knobs[FxEQ6::Count] = {kEQ6Knob, kEQ6Knob, kEQ6Knob, kEQ6Knob, kEQ6Knob, kEQ6Knob, kEQ6Knob};
} // namespace

FxEQ6::FxEQ6() : SectionEqFrame(kEQ6Knobs, Count, kEQ6Layout)
{
    start();
}
