#include "ORBA/Filter/FxBassEQ.h"

namespace
{
constexpr float kBassEQQ = 0.7f;
constexpr float kSteepShelf = 4.0f;
constexpr EqSection kBassEQSections[] = {
    {EqSection::LowShelf, 50.0f, kSteepShelf},     {EqSection::Peak, 120.0f, kBassEQQ},
    {EqSection::Peak, 400.0f, kBassEQQ},           {EqSection::Peak, 500.0f, kBassEQQ},
    {EqSection::Peak, 800.0f, kBassEQQ},           {EqSection::Peak, 4500.0f, kBassEQQ},
    {EqSection::HighShelf, 10000.0f, kSteepShelf},
};
constexpr SectionEqLayout kBassEQLayout = {
    kBassEQSections, 7, -1, 0.0f, false, true, -1, -1, SectionEqLayout::Texts::Plain};

constexpr ParameterRow kBassEQKnob = {nullptr, 0.5f, law::custom()};
constexpr ParameterRow kBassEQKnobs[FxBassEQ::Count] = {kBassEQKnob, kBassEQKnob, kBassEQKnob, kBassEQKnob,
                                                        kBassEQKnob, kBassEQKnob, kBassEQKnob};
} // namespace

FxBassEQ::FxBassEQ() : SectionEqFrame(kBassEQKnobs, Count, kBassEQLayout)
{
    start();
}
