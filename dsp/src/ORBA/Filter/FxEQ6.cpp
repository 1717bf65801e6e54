#include "ORBA/Filter/FxEQ6.h"

namespace
{
constexpr float kQ = 0.7f;
constexpr EqSection kSections[] = {
    {EqSection::Peak, 100.0f, kQ}, {EqSection::Peak, 200.0f, kQ},  {EqSection::Peak, 400.0f, kQ},
    {EqSection::Peak, 800.0f, kQ}, {EqSection::Peak, 1600.0f, kQ}, {EqSection::Peak, 3200.0f, kQ},
};
constexpr SectionEqLayout kLayout = {
    kSections, 6, FxEQ6::Level, -15.0f, true, false, -1, -1, SectionEqLayout::Texts::SignedKnobs};

constexpr ParameterRow kKnob = {nullptr, 0.5f, law::custom()};
constexpr ParameterRow kKnobs[FxEQ6::Count] = {kKnob, kKnob, kKnob, kKnob, kKnob, kKnob, kKnob};
} // namespace

FxEQ6::FxEQ6() : SectionEqFrame(kKnobs, Count, kLayout)
{
    start();
}
