#include "ORBA/Filter/FxEQ4.h"

namespace
{
constexpr float kEQ4Q = 0.7f;
constexpr EqSection kEQ4Sections[] = {
    {EqSection::LowShelf, 150.0f, kEQ4Q},
    {EqSection::Peak, 400.0f, kEQ4Q},
    {EqSection::Peak, 1500.0f, kEQ4Q},
    {EqSection::HighShelf, 3000.0f, kEQ4Q},
};
constexpr SectionEqLayout kEQ4Layout = {
    kEQ4Sections, 4, -1, 0.0f, false, false, -1, -1, SectionEqLayout::Texts::SignedKnobs};

constexpr ParameterRow kEQ4Knob = {nullptr, 0.5f, law::custom()};
constexpr ParameterRow kEQ4Knobs[FxEQ4::Count] = {kEQ4Knob, kEQ4Knob, kEQ4Knob, kEQ4Knob};
} // namespace

FxEQ4::FxEQ4() : SectionEqFrame(kEQ4Knobs, Count, kEQ4Layout)
{
    start();
}
