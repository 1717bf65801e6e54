#include "ORBA/Filter/FxBassEQ.h"

namespace
{
constexpr float kQ = 0.7f;
constexpr float kSteepShelf = 4.0f;
constexpr EqSection kSections[] = {
    {EqSection::LowShelf, 50.0f, kSteepShelf},
    {EqSection::Peak, 120.0f, kQ},
    {EqSection::Peak, 400.0f, kQ},
    {EqSection::Peak, 500.0f, kQ},
    {EqSection::Peak, 800.0f, kQ},
    {EqSection::Peak, 4500.0f, kQ},
    {EqSection::HighShelf, 10000.0f, kSteepShelf},
};
constexpr SectionEqLayout kLayout = {kSections, 7, -1, 0.0f, false, true, -1, -1, SectionEqLayout::Texts::Plain};

constexpr ParameterRow kKnob = {nullptr, 0.5f, law::custom()};
constexpr ParameterRow kKnobs[FxBassEQ::Count] = {kKnob, kKnob, kKnob, kKnob, kKnob, kKnob, kKnob};
} // namespace

FxBassEQ::FxBassEQ() : SectionEqFrame(kKnobs, Count, kLayout)
{
    start();
}
