/*
 * Describes a four-band equaliser, with neither output level nor pass filters, as data for
 * SectionEqFrame.
 */
#include "ORBA/Filter/FxEQ4.h"

namespace
{
constexpr float kEQ4Q = 0.7f;
// Section i's gain is knob i's input.
constexpr SectionRow kEQ4Sections[] = {
    {0, SectionKind::LowShelf, fromInput(0), {150.0f}, {kEQ4Q}},
    {0, SectionKind::Peak, fromInput(1), {400.0f}, {kEQ4Q}},
    {0, SectionKind::Peak, fromInput(2), {1500.0f}, {kEQ4Q}},
    {0, SectionKind::HighShelf, fromInput(3), {3000.0f}, {kEQ4Q}},
};
// Each knob drives one section, so the count of 4 has to match both the table and the enum. A knob
// at 0.75 gives 30 * 0.75 - 15 = 7.5 dB.
constexpr SectionEqLayout kEQ4Layout = {
    kEQ4Sections, 4, -1, 0.0f, false, false, -1, -1, SectionEqLayout::Texts::SignedKnobs};

constexpr ParameterRow kEQ4Knob = {nullptr, 0.5f, law::custom()};
constexpr ParameterRow kEQ4Knobs[FxEQ4::Count] = {kEQ4Knob, kEQ4Knob, kEQ4Knob, kEQ4Knob};
} // namespace

FxEQ4::FxEQ4() : SectionEqFrame(kEQ4Knobs, Count, kEQ4Layout)
{
    start();
}
