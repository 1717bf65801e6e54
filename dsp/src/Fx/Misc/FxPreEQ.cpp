/*
 * Equalises by running three biquads in series: low shelf, peak, high shelf. Knob changes redesign
 * only the section they belong to, and the audio path just runs the cascade.
 */
#include "Fx/Misc/FxPreEQ.h"

#include "Core/ClearStates.h"

namespace
{
// Gains G = 30 v - 15 dB, shown as they are handed to the designs.
constexpr ParameterLaw kPreEQGainLaw = law::linear(30.0f, -15.0f, L"dB");

constexpr ParameterRow kPreEQKnobs[FxPreEQ::KnobCount] = {
    {nullptr, 0.5f, kPreEQGainLaw},
    {nullptr, 0.5f, kPreEQGainLaw},
    {nullptr, 0.5f, law::linear(7500.0f, 500.0f, L"Hz")},
    {nullptr, 0.5f, kPreEQGainLaw},
};

constexpr float kPreEQLowShelfHz = 100.0f;
constexpr float kPreEQHighShelfHz = 4000.0f;
constexpr float kPreEQShelfSlope = 4.0f; // the cookbook slope S = 1
constexpr float kPreEQPeakQ = 1.0f;
} // namespace

FxPreEQ::FxPreEQ() : FxBase(kPreEQKnobs, KnobCount)
{
    start();
}

void FxPreEQ::applyParameter(int index, float value)
{
    // Each knob goes through its own row's law, so v is in dB or Hz: 0.5 gives 30 * 0.5 - 15 = 0
    // dB, or 7500 * 0.5 + 500 = 4250 Hz.
    const float v = row(index).law.value(value);
    switch (index)
    {
    case Low: sections[LowShelf].setLS(v, kPreEQLowShelfHz, kPreEQShelfSlope); break;
    // Two knobs share the peak section, so each stores its value and redesigns with the other's
    // stored one.
    case Mid:
        midGainDb = v;
        sections[MidPeak].setPK(midGainDb, midFrequencyHz, kPreEQPeakQ);
        break;
    case MidFrequency:
        midFrequencyHz = v;
        sections[MidPeak].setPK(midGainDb, midFrequencyHz, kPreEQPeakQ);
        break;
    case High: sections[HighShelf].setHS(v, kPreEQHighShelfHz, kPreEQShelfSlope); break;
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
