/*
 * Filters each chunk with a high shelf, then scales it by a gain that follows an LFO and a gliding
 * depth. Knob turns go through applyParameter, which sets the LFO, the shelf's input or the
 * depth's target, and processChannel picks them up. A rate change redesigns all sections, while
 * reset clears only the filter state.
 */
#include "example/FxExampleTremolo.h"

#include "Core/ClearStates.h"
#include "Core/Glide.h"

namespace
{
// The choice made from these names goes straight to setType, so their order must follow the LFO's
// types.
constexpr const wchar_t* kExampleTremoloWaves[] = {L"Triangle", L"Sine", L"Pulse"}; // the LFO's first three types
constexpr ParameterRow kExampleTremoloParameters[FxExampleTremolo::Count] = {
    {L"Rate", 0.5f, law::linear(9.9f, 0.1f, L"Hz")}, // 0.1..10 Hz, "5.0Hz" at 0.5
    {L"Depth", 0.5f, law::tenths()},
    {L"Tone", 0.5f, law::plusMinus15Db()}, // "0.00dB"
    {L"Wave", 0.0f, law::choices(kExampleTremoloWaves)},
};

enum ExampleTremoloInput
{
    ExToneDb
};
enum ExampleTremoloCascade
{
    ExTone
};

constexpr SectionRow kExampleTremoloSections[] = {
    {ExTone, SectionKind::HighShelf, fromInput(ExToneDb), {2000.0f}, {0.7f}},
};

constexpr float kExampleTremoloDepthShare = 0.002f;
} // namespace

FxExampleTremolo::FxExampleTremolo() : FxBase(kExampleTremoloParameters, Count), sections(kExampleTremoloSections)
{
    start();
}

void FxExampleTremolo::prepareForRate()
{
    sweep.setSampleRate(LibCommon::sampleRate);
    sections.designAll(); // every section at the new rate
}

void FxExampleTremolo::applyParameter(int index, float x)
{
    switch (index)
    {
    case Rate: sweep.setRate(row(Rate).law.value(x)); break;
    case Depth: depthTarget = x; break;
    case Tone: sections.setInput(ExToneDb, row(Tone).law.value(x)); break;
    case Wave: sweep.setType(row(Wave).law.choice(x)); break;
    default: break;
    }
}

void FxExampleTremolo::processChannel(float* in, float* out, int n)
{
    sections.design(); // only the sections whose inputs moved
    sections.run(ExTone, in, out, n);
    sweep.getVector(sweepValues, n); // -1..1
    for (int i = 0; i < n; ++i)
    {
        depth = gliderule::InFloat::next(depth, depthTarget, kExampleTremoloDepthShare);
        // At full depth the gain runs from 1 at the sweep's top to 0 at its bottom; at depth 0.5
        // the bottom is 0.5.
        out[i] *= 1.0f - 0.5f * depth * (1.0f - sweepValues[i]);
    }
}

void FxExampleTremolo::reset()
{
    clearStates(sections); // every section; the sweep and the depth glide go on
}
