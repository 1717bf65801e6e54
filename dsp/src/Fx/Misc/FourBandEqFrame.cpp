/*
 * Runs four cascaded filter sections and then an output level. Each knob goes through its row's
 * law and becomes either the level or an input of the sections that refer to it, after which the
 * chain is redesigned; a level change skips the redesign.
 */
#include "Fx/Misc/FourBandEqFrame.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"

namespace
{
constexpr double kFourBandEqFrameLevelGlideShare = 0.01;
} // namespace

// The layout is kept by reference, so it must outlive this object.
FourBandEqFrame::FourBandEqFrame(const ParameterRow* table, const FourBandEqLayout& l)
    : FxBase(table, kParameterCount), layout(l), chain(l.sections)
{
}

double FourBandEqFrame::mapped(int index) const
{
    const ParameterLaw& law = row(index).law;
    return static_cast<double>(law.scale) * static_cast<double>(value(index)) + static_cast<double>(law.offset);
}

void FourBandEqFrame::prepareForRate()
{
    chain.designAll();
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
    for (const SectionRow& r : layout.sections)
    {
        if (r.gainDb.input == index)
            chain.setInput(index, static_cast<float>(mapped(index)));
        // Frequencies in single precision, as their texts show them.
        if (r.hz.input == index)
            chain.setInput(index, row(index).law.value(value(index)));
    }
    chain.design();
}

void FourBandEqFrame::processChannel(float* in, float* out, int n)
{
    chain.run(0, in, out, n);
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
        // From 0 towards a target of 1 the gain runs 0.01, 0.0199 and so on. It is stored back
        // after the loop so the glide continues in the next block.
        g = static_cast<float>(g + (target - g) * kFourBandEqFrameLevelGlideShare);
        out[s] *= g;
    }
    level = g;
}

void FourBandEqFrame::reset()
{
    clearBrokenStates(chain);
}
