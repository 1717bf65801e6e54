/*
 * Drives four peaking bands whose gain and frequency both come from knobs, at a fixed Q of 0.7.
 * Moving either knob of a band writes both of its section inputs again and redesigns the sections;
 * level and mix go to the frame's setters.
 */
#include "MivoDistortion/fxMivoDistFilter.h"

#include "Common/SignedDecibelText.h"
#include "Core/Decibels.h"
#include "MivoDistortion/DesignerEqLaws.h"

namespace
{
constexpr ParameterRow kMivoDistFilterKnobs[fxMivoDistFilter::Count] = {
    {nullptr, 0.5f, law::linear(150.0f, 50.0f, L"Hz", 0)},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::linear(600.0f, 200.0f, L"Hz", 0)},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::linear(1200.0f, 800.0f, L"Hz", 0)},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::linear(4000.0f, 2000.0f, L"Hz", 0)},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 1.0f, designereq::kMixLaw},
};

float bandGainDb(float x)
{
    return 24.0f * x - 12.0f;
}

// Band b's gain is input 2 b, its frequency input 2 b + 1.
constexpr SectionRow kMivoDistFilterSections[] = {
    {0, SectionKind::Peak, fromInput(0), fromInput(1), {0.7f}},
    {0, SectionKind::Peak, fromInput(2), fromInput(3), {0.7f}},
    {0, SectionKind::Peak, fromInput(4), fromInput(5), {0.7f}},
    {0, SectionKind::Peak, fromInput(6), fromInput(7), {0.7f}},
};
} // namespace

fxMivoDistFilter::fxMivoDistFilter() : DesignerEqFrame(kMivoDistFilterKnobs, Count, kMivoDistFilterSections, false)
{
    start();
}

void fxMivoDistFilter::applyParameter(int index, float x)
{
    if (index < Level)
    {
        // Knobs run frequency then gain, section inputs gain then frequency, so the pair swaps
        // here. Index 5 (Band3Gain) gives band 2 and frequency 4: input 4 takes knob 5 and input 5
        // takes knob 4. Both are read through value(), so the moved knob must already be stored
        // there.
        const int band = index / 2;
        const int frequency = 2 * band;
        sections().setInput(frequency, bandGainDb(value(frequency + 1)));
        sections().setInput(frequency + 1, row(frequency).law.value(value(frequency)));
        sections().design();
    }
    else if (index == Level)
    {
        setLevel(dbToGain(designereq::levelDb(x)));
    }
    else
    {
        setMix(x);
    }
}

std::wstring fxMivoDistFilter::customText(int index, float value)
{
    const float x = row(index).law.held(value);
    // The two ranges differ: a knob at 1 reads +18 dB for the level and +12 dB for a band.
    return signedDecibelText(index == Level ? designereq::levelDb(x) : bandGainDb(x));
}
