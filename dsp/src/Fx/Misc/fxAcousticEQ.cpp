#include "Fx/Misc/fxAcousticEQ.h"

namespace
{
constexpr ParameterLaw kBandGain = law::linear(24.0f, -12.0f, L"dB");
constexpr ParameterRow kAcousticEQParameters[fxAcousticEQ::Count] = {
    {nullptr, 0.5f, kBandGain},
    {nullptr, 0.5f, kBandGain},
    {nullptr, 0.5f, kBandGain},
    {nullptr, 0.5f, kBandGain},
    {nullptr, 0.5f, law::linear(36.0f, -18.0f, L"dB")},
    {nullptr, 0.5f, law::linear(400.0f, 100.0f, L"Hz", 0)},
    {nullptr, 0.5f, law::linear(2000.0f, 500.0f, L"Hz", 0)},
};
static_assert(fxAcousticEQ::Count == FourBandEqFrame::kParameterCount);

constexpr FourBandEqLayout kAcousticEQLayout = {
    {fxAcousticEQ::LowShelfGain, fxAcousticEQ::Peak1Gain, fxAcousticEQ::Peak2Gain, fxAcousticEQ::HighShelfGain},
    {fxAcousticEQ::Peak1Frequency, fxAcousticEQ::Peak2Frequency},
    fxAcousticEQ::Level,
    90.0f,
    3000.0f,
    false,
};
} // namespace

fxAcousticEQ::fxAcousticEQ() : FourBandEqFrame(kAcousticEQParameters, kAcousticEQLayout)
{
    start();
}
