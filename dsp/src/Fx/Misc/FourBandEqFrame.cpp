#include "Fx/Misc/FourBandEqFrame.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"

namespace
{
// The shelves take the steepest monotonic slope, the peaks a fixed Q.
constexpr float kFourBandEqFrameShelfSlope = 4.0f;
constexpr float kFourBandEqFramePeakQ = 0.7f;
constexpr double kFourBandEqFrameLevelGlideShare = 0.01;
} // namespace

FourBandEqFrame::FourBandEqFrame(const ParameterRow* table, const FourBandEqLayout& l)
    : FxBase(table, kParameterCount), layout(l)
{
}

double FourBandEqFrame::mapped(int index) const
{
    const ParameterLaw& law = row(index).law;
    return static_cast<double>(law.scale) * static_cast<double>(value(index)) + static_cast<double>(law.offset);
}

void FourBandEqFrame::design(int section)
{
    const float gainDb = static_cast<float>(mapped(layout.gain[section]));
    switch (section)
    {
    case LowShelf: sections[section].setLS(gainDb, layout.lowShelfHz, kFourBandEqFrameShelfSlope); break;
    case HighShelf: sections[section].setHS(gainDb, layout.highShelfHz, kFourBandEqFrameShelfSlope); break;
    default:
    {
        // Frequencies in single precision, as their texts show them.
        const int f = layout.peakFrequency[section - Peak1];
        sections[section].setPK(gainDb, row(f).law.value(value(f)), kFourBandEqFramePeakQ);
    }
    }
}

void FourBandEqFrame::applyParameter(int index, float)
{
    if (index == layout.level)
    {
        levelTarget = static_cast<float>(dbToGainDouble(mapped(index)));
        if (!layout.levelGlides)
            level = levelTarget;
        return;
    }
    for (int s = 0; s < SectionCount; ++s)
        if (layout.gain[s] == index || ((s == Peak1 || s == Peak2) && layout.peakFrequency[s - Peak1] == index))
            design(s);
}

void FourBandEqFrame::processChannel(float* in, float* out, int n)
{
    FiltBiquad* chain[SectionCount] = {&sections[0], &sections[1], &sections[2], &sections[3]};
    FiltBiquad::processCascade(chain, SectionCount, in, out, n);
    if (!layout.levelGlides)
    {
        const float g = level;
        for (int s = 0; s < n; ++s)
            out[s] *= g;
        return;
    }
    float g = level;
    const double target = levelTarget;
    for (int s = 0; s < n; ++s)
    {
        g = static_cast<float>(g + (target - g) * kFourBandEqFrameLevelGlideShare);
        out[s] *= g;
    }
    level = g;
}

void FourBandEqFrame::reset()
{
    clearBrokenStates(sections);
}
