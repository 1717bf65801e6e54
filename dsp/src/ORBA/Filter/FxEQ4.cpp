#include "ORBA/Filter/FxEQ4.h"

namespace
{
constexpr float kQ = 0.7f;
constexpr EqSection kSections[] = {
    {EqSection::LowShelf, 150.0f, kQ},
    {EqSection::Peak, 400.0f, kQ},
    {EqSection::Peak, 1500.0f, kQ},
    {EqSection::HighShelf, 3000.0f, kQ},
};
constexpr SectionEqLayout kLayout = {kSections, 4, -1, 0.0f, false, false, -1, -1, SectionEqLayout::Texts::SignedKnobs};

constexpr ParameterRow kKnob = {nullptr, 0.5f, law::custom()};
constexpr ParameterRow kKnobs[FxEQ4::Count] = {kKnob, kKnob, kKnob, kKnob};
} // namespace

FxEQ4::FxEQ4() : SectionEqFrame(kKnobs, Count, kLayout)
{
    start();
}
