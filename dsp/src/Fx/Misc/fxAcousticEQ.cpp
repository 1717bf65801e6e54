/*
 * Describes a four-band equaliser as constant tables and leaves filtering and knob handling to
 * FourBandEqFrame. The parameter table gives each knob its range, and the layout ties knobs or
 * fixed values to each section.
 */
#include "Fx/Misc/fxAcousticEQ.h"

namespace
{
constexpr ParameterLaw kBandGain = law::linear(24.0f, -12.0f, L"dB");
// Rows follow the Parameter enum. At 0.5 the gains and level are 0 dB and the peaks sit at 300 and
// 1500 Hz.
constexpr ParameterRow kAcousticEQParameters[fxAcousticEQ::Count] = {
    {nullptr, 0.5f, kBandGain},
    {nullptr, 0.5f, kBandGain},
    {nullptr, 0.5f, kBandGain},
    {nullptr, 0.5f, kBandGain},
    {nullptr, 0.5f, law::linear(36.0f, -18.0f, L"dB")},
    {nullptr, 0.5f, law::linear(400.0f, 100.0f, L"Hz", 0)},
    {nullptr, 0.5f, law::linear(2000.0f, 500.0f, L"Hz", 0)},
};
// The frame's parameter count must match this table's.
static_assert(fxAcousticEQ::Count == FourBandEqFrame::kParameterCount);

constexpr FourBandEqLayout kAcousticEQLayout = {
    // The shelves take the steepest monotonic slope, the peaks a fixed Q.
    {
        {0, SectionKind::LowShelf, fromInput(fxAcousticEQ::LowShelfGain), {90.0f}, {4.0f}},
        {0, SectionKind::Peak, fromInput(fxAcousticEQ::Peak1Gain), fromInput(fxAcousticEQ::Peak1Frequency), {0.7f}},
        {0, SectionKind::Peak, fromInput(fxAcousticEQ::Peak2Gain), fromInput(fxAcousticEQ::Peak2Frequency), {0.7f}},
        {0, SectionKind::HighShelf, fromInput(fxAcousticEQ::HighShelfGain), {3000.0f}, {4.0f}},
    },
    fxAcousticEQ::Level,
    false,
};
} // namespace

fxAcousticEQ::fxAcousticEQ() : FourBandEqFrame(kAcousticEQParameters, kAcousticEQLayout)
{
    start();
}
