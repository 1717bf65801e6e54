#include "Fx/Misc/FxPreEQ.h"

#include "Core/ClearStates.h"

namespace
{
// Gains G = 30 v - 15 dB, shown as they are handed to the designs.
constexpr ParameterLaw kGainLaw = law::linear(30.0f, -15.0f, L"dB");

constexpr ParameterRow kKnobs[FxPreEQ::KnobCount] = {
    {nullptr, 0.5f, kGainLaw},
    {nullptr, 0.5f, kGainLaw},
    {nullptr, 0.5f, law::linear(7500.0f, 500.0f, L"Hz")},
    {nullptr, 0.5f, kGainLaw},
};

constexpr float kLowShelfHz = 100.0f;
constexpr float kHighShelfHz = 4000.0f;
constexpr float kShelfSlope = 4.0f; // the cookbook slope S = 1
constexpr float kPeakQ = 1.0f;
} // namespace

FxPreEQ::FxPreEQ() : FxBase(kKnobs, KnobCount)
{
    start();
}

void FxPreEQ::applyParameter(int index, float value)
{
    const float v = row(index).law.value(value);
    switch (index)
    {
    case Low: sections[LowShelf].setLS(v, kLowShelfHz, kShelfSlope); break;
    case Mid:
        midGainDb = v;
        sections[MidPeak].setPK(midGainDb, midFrequencyHz, kPeakQ);
        break;
    case MidFrequency:
        midFrequencyHz = v;
        sections[MidPeak].setPK(midGainDb, midFrequencyHz, kPeakQ);
        break;
    case High: sections[HighShelf].setHS(v, kHighShelfHz, kShelfSlope); break;
    default: break;
    }
}

void FxPreEQ::processChannel(float* in, float* out, int samples)
{
    FiltBiquad* chain[SectionCount] = {&sections[0], &sections[1], &sections[2]};
    FiltBiquad::processCascade(chain, SectionCount, in, out, samples);
}

void FxPreEQ::reset()
{
    clearStates(sections);
}
