#include "Fx/Misc/fxPQ4Orlo.h"

namespace
{
constexpr ParameterLaw kGain = law::linear(36.0f, -18.0f, L"dB");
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

constexpr FourBandEqLayout kPQ4OrloLayout = {
    {fxPQ4Orlo::LowShelfGain, fxPQ4Orlo::Peak1Gain, fxPQ4Orlo::Peak2Gain, fxPQ4Orlo::HighShelfGain},
    {fxPQ4Orlo::Peak1Frequency, fxPQ4Orlo::Peak2Frequency},
    fxPQ4Orlo::Level,
    135.0f,
    6500.0f,
    true,
};
} // namespace

fxPQ4Orlo::fxPQ4Orlo() : FourBandEqFrame(kPQ4OrloParameters, kPQ4OrloLayout)
{
    start();
}
