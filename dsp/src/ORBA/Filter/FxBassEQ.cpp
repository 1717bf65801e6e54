/*
 * Describes a seven-band equaliser as data for SectionEqFrame, which does the design, the
 * filtering and the value texts.
 */
#include "ORBA/Filter/FxBassEQ.h"

namespace
{
constexpr float kBassEQQ = 0.7f;
constexpr float kSteepShelf = 4.0f;
// Section i's gain is knob i's input.
constexpr SectionRow kBassEQSections[] = {
    {0, SectionKind::LowShelf, fromInput(0), {50.0f}, {kSteepShelf}},
    {0, SectionKind::Peak, fromInput(1), {120.0f}, {kBassEQQ}},
    {0, SectionKind::Peak, fromInput(2), {400.0f}, {kBassEQQ}},
    {0, SectionKind::Peak, fromInput(3), {500.0f}, {kBassEQQ}},
    {0, SectionKind::Peak, fromInput(4), {800.0f}, {kBassEQQ}},
    {0, SectionKind::Peak, fromInput(5), {4500.0f}, {kBassEQQ}},
    {0, SectionKind::HighShelf, fromInput(6), {10000.0f}, {kSteepShelf}},
};
// The -1 entries switch off the output level and both pass filters, so levelDbLow is unused. The
// true asks for band gains computed in double.
constexpr SectionEqLayout kBassEQLayout = {
    kBassEQSections, 7, -1, 0.0f, false, true, -1, -1, SectionEqLayout::Texts::Plain};

// The default 0.5 is flat: 30 * 0.5 - 15 = 0 dB.
constexpr ParameterRow kBassEQKnob = {nullptr, 0.5f, law::custom()};
constexpr ParameterRow kBassEQKnobs[FxBassEQ::Count] = {kBassEQKnob, kBassEQKnob, kBassEQKnob, kBassEQKnob,
                                                        kBassEQKnob, kBassEQKnob, kBassEQKnob};
} // namespace

FxBassEQ::FxBassEQ() : SectionEqFrame(kBassEQKnobs, Count, kBassEQLayout)
{
    start();
}
