/*
 * Turns one tone value and one sustain value into the settings of a fuzz chain and keeps its
 * filters designed. The section table fixes some settings and takes the others from numbered
 * inputs, which voice() fills before it asks for a redesign. prepareForRate() must run for a new
 * sample rate before audio does, since the filter designs depend on it.
 */
#include "ORBA2/Distortion/MuffStages.h"

#include "Core/ClearStates.h"
#include "Tables/Taper.h"

#include <cmath>

MuffToneVoicing muffToneVoicing(float t)
{
    // A triangle that is 0 at both ends and 1 at t = 0.5. At t = 0.25, m is 0.5: the peak is -3 dB
    // at 1200 Hz, the low shelf +3 dB, and the high shelf -3 dB at 700 Hz.
    const float m = t < 0.5f ? 2.0f * t : 1.0f - 2.0f * (t - 0.5f);
    return {-6.0f * m, 1400.0f - 800.0f * t, 12.0f * (1.0f - t) - 6.0f, 12.0f * t - 6.0f, 400.0f * t + 600.0f};
}

float muffSaturate(float d)
{
    const double x = d;
    // Finite results stay within -0.5 to 0.5, however large the drive; an input of 1 gives 0.25.
    return static_cast<float>(0.5 * x / (std::fabs(x) + 1.0));
}

float muffSustainGain(float knob)
{
    return static_cast<float>(std::pow(10.0, static_cast<double>(34.0f * audioTaper(knob) + 40.0f) / 20.0));
}

namespace
{
// The tone sections' inputs: the voicing's settings.
enum MuffToneInput
{
    MuffPeakDb,
    MuffPeakHz,
    MuffLowShelfDb,
    MuffHighShelfDb,
    MuffHighShelfHz,
};

constexpr SectionRow kMuffSections[] = {
    {MuffStages::kInput, SectionKind::HighPass, {-12.0f}, {150.0f}, {0.7f}},
    // Designed at the base rate for 250 Hz, it runs at twice the rate: 500 Hz there.
    {MuffStages::kSaturator, SectionKind::HighShelf, {-3.0f}, {500.0f / OversampledCurveStage::kFactor}, {4.0f}},
    {MuffStages::kTone, SectionKind::Peak, fromInput(MuffPeakDb), fromInput(MuffPeakHz), {1.0f}},
    {MuffStages::kTone, SectionKind::LowShelf, fromInput(MuffLowShelfDb), {1300.0f}, {3.0f}},
    {MuffStages::kTone, SectionKind::HighShelf, fromInput(MuffHighShelfDb), fromInput(MuffHighShelfHz), {3.0f}},
};
} // namespace

MuffStages::MuffStages() : sections(kMuffSections)
{
}

void MuffStages::prepareForRate()
{
    stage.prepareForRate();
    inputLowPass.setLPF(1200.0f);
    dcIn.DCBlockSetFc(20.0f);
    dcOut.DCBlockSetFc(20.0f);
    sections.designAll();
}

void MuffStages::voice(float t)
{
    const MuffToneVoicing v = muffToneVoicing(t);
    // The five inputs are stored first and designed together, so no section mixes old and new tone
    // values.
    sections.setInput(MuffPeakDb, v.peakDb);
    sections.setInput(MuffPeakHz, v.peakHz);
    sections.setInput(MuffLowShelfDb, v.lowShelfDb);
    sections.setInput(MuffHighShelfDb, v.highShelfDb);
    sections.setInput(MuffHighShelfHz, v.highShelfHz);
    sections.design();
}

void MuffStages::clearBrokenStates()
{
    ::clearBrokenStates(dcIn, dcOut, inputLowPass, sections);
}
