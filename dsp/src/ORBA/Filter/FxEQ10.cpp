#include "ORBA/Filter/FxEQ10.h"

namespace
{
constexpr float kQ = 0.7f;
constexpr EqSection kSections[] = {
    {EqSection::LowShelf, 30.0f, kQ},     {EqSection::Peak, 60.0f, kQ},   {EqSection::Peak, 120.0f, kQ},
    {EqSection::Peak, 250.0f, kQ},        {EqSection::Peak, 500.0f, kQ},  {EqSection::Peak, 1000.0f, kQ},
    {EqSection::Peak, 2000.0f, kQ},       {EqSection::Peak, 4000.0f, kQ}, {EqSection::Peak, 8000.0f, kQ},
    {EqSection::HighShelf, 16000.0f, kQ},
};
constexpr SectionEqLayout kLayout = {kSections,
                                     10,
                                     FxEQ10::Level,
                                     -12.0f,
                                     false,
                                     false,
                                     FxEQ10::HighPass,
                                     FxEQ10::LowPass,
                                     SectionEqLayout::Texts::Graphic};

constexpr ParameterRow kKnob = {nullptr, 0.5f, law::custom()};
constexpr ParameterRow kKnobs[FxEQ10::Count] = {
    kKnob,
    kKnob,
    kKnob,
    kKnob,
    kKnob,
    kKnob,
    kKnob,
    kKnob,
    kKnob,
    kKnob,
    kKnob,
    {nullptr, 0.01f, law::custom()}, // 6.98 Hz
    {nullptr, 0.99f, law::custom()}, // 29750 Hz
};
// The level last, after the pass filters.
constexpr int kOrder[FxEQ10::Count] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 10};
} // namespace

FxEQ10::FxEQ10() : SectionEqFrame(kKnobs, Count, kLayout)
{
    setApplicationOrder(kOrder);
    start();
}
