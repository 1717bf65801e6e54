/*
 * Runs the equalisers that are described by a SectionEqLayout. A knob change arrives in
 * applyParameter(), which redesigns a section, moves a pass filter's corner or sets the level's
 * target, depending on where the layout places that index. processChannel() then runs the section
 * chain, the optional pass filters and the optional level in that order. The text methods
 * recompute the same knob laws for display, so a changed law must be changed there too.
 */
#include "ORBA/Filter/SectionEqFrame.h"

#include "Common/SignedDecibelText.h"
#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/StringFormat.h"

namespace
{
constexpr float kSectionEqFrameLevelGlideShare = 0.01f;

// The pass filters' corners over the knob: 2 .. 500 Hz and 5 .. 30 kHz.
float highPassHz(float x)
{
    return 498.0f * x + 2.0f;
}
float lowPassHz(float x)
{
    return 25000.0f * x + 5000.0f;
}

std::wstring plainDecibelText(float x)
{
    return wstringWithFormat(L"%1.1fdB", 30.0 * static_cast<double>(x) - 15.0);
}
} // namespace

// The layout is kept by reference and must outlive the effect; the variants pass constants of
// static lifetime.
SectionEqFrame::SectionEqFrame(const ParameterRow* table, int count, const SectionEqLayout& l)
    : FxBase(table, count), layout(l), chain(l.sections, l.sectionCount)
{
    // With 1 % of the remaining distance per sample, about 63 % of a change is done after 100
    // samples.
    level.setCoefficient(kSectionEqFrameLevelGlideShare);
}

float SectionEqFrame::bandGainDb(float x) const
{
    // Both branches are the same law, but rounding can differ in the last bit, so the layout picks
    // one.
    if (layout.gainsInDouble)
        return static_cast<float>(30.0 * static_cast<double>(x) - 15.0);
    return 30.0f * x - 15.0f;
}

void SectionEqFrame::prepareForRate()
{
    chain.designAll();
}

void SectionEqFrame::applyParameter(int index, float x)
{
    if (index < layout.sectionCount)
    {
        chain.setInput(index, bandGainDb(x));
        chain.design();
    }
    else if (index == layout.level)
    {
        // The span is symmetric about 0 dB: with low = -12, a knob at 0.75 gives 24 * 0.75 - 12 =
        // 6 dB.
        const float low = layout.levelDbLow;
        level.setTarget(layout.levelInDouble
                            ? static_cast<float>(dbToGainDouble(-2.0 * low * static_cast<double>(x) + low))
                            : dbToGain(-2.0f * low * x + low));
    }
    else if (index == layout.highPass)
        highPass.setHPF(highPassHz(x));
    else if (index == layout.lowPass)
        lowPass.setLPF(lowPassHz(x));
}

void SectionEqFrame::processChannel(float* in, float* out, int n)
{
    // Only the chain reads in; the later stages work in place on out, so the chain has to come
    // first.
    chain.run(0, in, out, n);
    if (layout.highPass >= 0)
        highPass.HPF_Process(out, out, n);
    if (layout.lowPass >= 0)
        lowPass.process(out, out, n);
    if (layout.level >= 0)
        level.applyGain(out, out, n);
}

void SectionEqFrame::reset()
{
    // The level is left out, so its gain carries on from where it was.
    clearBrokenStates(chain, highPass, lowPass);
}

std::wstring SectionEqFrame::customText(int index, float stored)
{
    const float x = row(index).law.held(stored);
    if (layout.texts == SectionEqLayout::Texts::Plain)
        return plainDecibelText(x);
    if (index == layout.level)
        return signedDecibelText(-2.0f * layout.levelDbLow * x + layout.levelDbLow);
    if (index == layout.highPass)
    {
        const float hz = highPassHz(x);
        // Fewer decimals as the corner rises: 0.01 reads "6.98Hz", 0.1 "51.8Hz" and 0.5 "251Hz".
        return wstringWithFormat(hz < 10.0f ? L"%1.2fHz" : (hz < 100.0f ? L"%1.1fHz" : L"%1.0fHz"),
                                 static_cast<double>(hz));
    }
    if (index == layout.lowPass)
    {
        const float hz = lowPassHz(x);
        return wstringWithFormat(hz < 10000.0f ? L"%1.1fHz" : L"%1.0fHz", static_cast<double>(hz));
    }
    return signedDecibelText(30.0f * x - 15.0f);
}

std::wstring SectionEqFrame::getParameterText(int index, float value)
{
    // An index without a table row must not reach row(), so it gets the plain tenths text.
    if (index < 0 || index >= getNumParameters())
        return tenthsText(value);
    // One 30 x - 15 formula serves all knobs here, so a level in such a layout has to span -15 to
    // +15 dB, as FxEQ6's does.
    if (layout.texts == SectionEqLayout::Texts::SignedKnobs)
        return plainDecibelText(row(index).law.held(value));
    return customText(index, value);
}
