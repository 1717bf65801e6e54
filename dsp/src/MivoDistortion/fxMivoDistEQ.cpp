/*
 * Sets up an eight-band equaliser from two constant tables, one of knob rows and one of filter
 * sections, and hands both to DesignerEqFrame. A band knob writes its gain to the section input of
 * the same index and redesigns the sections, while level and mix go to the frame's setters.
 */
#include "MivoDistortion/fxMivoDistEQ.h"

#include "Common/SignedDecibelText.h"
#include "Core/Decibels.h"
#include "MivoDistortion/DesignerEqLaws.h"

namespace
{
constexpr ParameterRow kMivoDistEQKnobs[fxMivoDistEQ::Count] = {
    {nullptr, 0.5f, law::custom()},       {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},       {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},       {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()},
    {nullptr, 1.0f, designereq::kMixLaw},
};

// Each band's gain is its knob's input (the knob's index).
constexpr SectionRow kMivoDistEQSections[fxMivoDistEQ::Level] = {
    {0, SectionKind::LowShelf, fromInput(0), {50.0f}, {0.7f}},
    {0, SectionKind::Peak, fromInput(1), {120.0f}, {0.7f}},
    {0, SectionKind::Peak, fromInput(2), {250.0f}, {0.7f}},
    {0, SectionKind::Peak, fromInput(3), {500.0f}, {0.7f}},
    {0, SectionKind::Peak, fromInput(4), {1000.0f}, {0.7f}},
    {0, SectionKind::Peak, fromInput(5), {2000.0f}, {0.7f}},
    {0, SectionKind::Peak, fromInput(6), {4000.0f}, {0.7f}},
    {0, SectionKind::HighShelf, fromInput(7), {8000.0f}, {0.7f}},
};
} // namespace

fxMivoDistEQ::fxMivoDistEQ() : DesignerEqFrame(kMivoDistEQKnobs, Count, kMivoDistEQSections, false)
{
    start();
}

// A knob at 0.5 gives 36 * 0.5 - 18 = 0 dB, so the default bands are flat and the default level is
// unity. Mix passes x on without the dB step.
void fxMivoDistEQ::applyParameter(int index, float x)
{
    // Every gain and the level share one range.
    const float db = designereq::levelDb(x);
    if (index < Level)
    {
        sections().setInput(index, db);
        sections().design();
    }
    else if (index == Level)
        setLevel(dbToGain(db));
    else
        setMix(x);
}

// The text converts the held value, whereas applyParameter() converts x as given.
std::wstring fxMivoDistEQ::customText(int index, float value)
{
    return signedDecibelText(designereq::levelDb(row(index).law.held(value)));
}
