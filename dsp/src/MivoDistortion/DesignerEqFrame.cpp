#include "MivoDistortion/DesignerEqFrame.h"

#include "Core/BlockChunk.h"
#include "Core/VectorOps.h"

DesignerEqFrame::DesignerEqFrame(const ParameterRow* table, int count, int sections, bool inPlace)
    : FxBase(table, count), sectionCount(sections < kMaxSections ? sections : kMaxSections), filtersInput(inPlace)
{
    dry.growTo(kMaxChunkSamples);
}

std::wstring DesignerEqFrame::getParameterText(int index)
{
    if (index < 0 || index >= getNumParameters())
        return tenthsText(getParameter(index));
    return FxBase::getParameterText(index);
}

void DesignerEqFrame::reset()
{
    for (FiltBiquad& s : sections)
        if (!s.stateIsFinite())
            s.clearState();
}

void DesignerEqFrame::processChannel(float* in, float* out, int n)
{
    float* d = dry.growTo(n);
    vops::copy(in, d, n);
    // The per-sample path: double coefficients keep low corners at high rates stable.
    FiltBiquad* chain[kMaxSections] = {};
    for (int s = 0; s < sectionCount; ++s)
        chain[s] = sectionRuns(s) ? &sections[s] : nullptr;
    float* wet = filtersInput ? in : out;
    FiltBiquad::processCascade(chain, sectionCount, in, wet, n);
    for (int i = 0; i < n; ++i)
        out[i] = ((1.0f - mix) * d[i] + mix * wet[i]) * level;
}
