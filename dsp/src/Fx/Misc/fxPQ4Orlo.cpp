/*
 * Describes an equaliser as constant tables and hands them to FourBandEqFrame; there is no signal
 * processing here.
 */
#include "Fx/Misc/fxPQ4Orlo.h"

namespace
{
constexpr ParameterLaw kGain = law::linear(36.0f, -18.0f, L"dB");
// Rows follow the Parameter enum, so both must be reordered together. At 0.5 the gains read 0 dB
// and the peak frequencies 850 and 4250 Hz.
constexpr ParameterRow kPQ4OrloParameters[fxPQ4Orlo::Count] = {
    {nullptr, 0.5f, kGain},
    {nullptr, 0.5f, kGain},
    {nullptr, 0.5f, law::linear(1500.0f, 100.0f, L"Hz", 0)},
    {nullptr, 0.5f, kGain},
    {nullptr, 0.5f, law::linear(7500.0f, 500.0f, L"Hz", 0)},
    {nullptr, 0.5f, kGain},
    {nullptr, 0.5f, kGain},
};
static_assert(fxPQ4Orlo::Count == FourBandEqFrame::kParameterCount);

// Entries made with fromInput follow a knob; the braced numbers are fixed.
constexpr FourBandEqLayout kPQ4OrloLayout = {
    // The shelves take the steepest monotonic slope, the peaks a fixed Q.
    {
        {0, SectionKind::LowShelf, fromInput(fxPQ4Orlo::LowShelfGain), {135.0f}, {4.0f}},
        {0, SectionKind::Peak, fromInput(fxPQ4Orlo::Peak1Gain), fromInput(fxPQ4Orlo::Peak1Frequency), {0.7f}},
        {0, SectionKind::Peak, fromInput(fxPQ4Orlo::Peak2Gain), fromInput(fxPQ4Orlo::Peak2Frequency), {0.7f}},
        {0, SectionKind::HighShelf, fromInput(fxPQ4Orlo::HighShelfGain), {6500.0f}, {4.0f}},
    },
    fxPQ4Orlo::Level,
    true,
};
} // namespace

fxPQ4Orlo::fxPQ4Orlo() : FourBandEqFrame(kPQ4OrloParameters, kPQ4OrloLayout)
{
    start();
}
