/*
 * Describes a ten-band equaliser with pass filters and an output level as data for SectionEqFrame.
 * The first ten knobs feed the sections of the same index, and the last three are named in the
 * layout. The constructor also sets the order in which the knobs are applied, which differs from
 * their numbering.
 */
#include "ORBA/Filter/FxEQ10.h"

namespace
{
constexpr float kEQ10Q = 0.7f;
// Section i's gain is knob i's input.
constexpr SectionRow kEQ10Sections[] = {
    {0, SectionKind::LowShelf, fromInput(0), {30.0f}, {kEQ10Q}},
    {0, SectionKind::Peak, fromInput(1), {60.0f}, {kEQ10Q}},
    {0, SectionKind::Peak, fromInput(2), {120.0f}, {kEQ10Q}},
    {0, SectionKind::Peak, fromInput(3), {250.0f}, {kEQ10Q}},
    {0, SectionKind::Peak, fromInput(4), {500.0f}, {kEQ10Q}},
    {0, SectionKind::Peak, fromInput(5), {1000.0f}, {kEQ10Q}},
    {0, SectionKind::Peak, fromInput(6), {2000.0f}, {kEQ10Q}},
    {0, SectionKind::Peak, fromInput(7), {4000.0f}, {kEQ10Q}},
    {0, SectionKind::Peak, fromInput(8), {8000.0f}, {kEQ10Q}},
    {0, SectionKind::HighShelf, fromInput(9), {16000.0f}, {kEQ10Q}},
};
// The frame treats each index below the section count of 10 as a band, so Level, HighPass and
// LowPass must stay behind the bands in the enum. With -12 as its low end, the level is 24 * 0.5 -
// 12 = 0 dB at the default knob.
constexpr SectionEqLayout kEQ10Layout = {kEQ10Sections,
                                         10,
                                         FxEQ10::Level,
                                         -12.0f,
                                         false,
                                         false,
                                         FxEQ10::HighPass,
                                         FxEQ10::LowPass,
                                         SectionEqLayout::Texts::Graphic};

constexpr ParameterRow kEQ10Knob = {nullptr, 0.5f, law::custom()};
constexpr ParameterRow kEQ10Knobs[FxEQ10::Count] = {
    kEQ10Knob,
    kEQ10Knob,
    kEQ10Knob,
    kEQ10Knob,
    kEQ10Knob,
    kEQ10Knob,
    kEQ10Knob,
    kEQ10Knob,
    kEQ10Knob,
    kEQ10Knob,
    kEQ10Knob,
    {nullptr, 0.01f, law::custom()}, // 6.98 Hz
    {nullptr, 0.99f, law::custom()}, // 29750 Hz
};
// The level last, after the pass filters.
constexpr int kEQ10Order[FxEQ10::Count] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 10};
} // namespace

FxEQ10::FxEQ10() : SectionEqFrame(kEQ10Knobs, Count, kEQ10Layout)
{
    // The list must name each of the 13 knobs once, so a knob added to the enum needs an entry
    // there as well. It is set before start().
    setApplicationOrder(kEQ10Order);
    start();
}
