/*
 * Filters a channel through a chain of sections, blends the result with a copy of the unfiltered
 * input and scales the sum. The chain is designed again in prepareForRate(), and the one dry
 * buffer is refilled on each processChannel() call.
 */
#include "MivoDistortion/DesignerEqFrame.h"

#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"
#include "Core/VectorOps.h"

DesignerEqFrame::DesignerEqFrame(const ParameterRow* table, int count, const SectionRow* rows, int sectionCount,
                                 bool inPlace)
    : FxBase(table, count), chain(rows, sectionCount), filtersInput(inPlace)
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
    clearBrokenStates(chain);
}

void DesignerEqFrame::prepareForRate()
{
    chain.designAll();
}

void DesignerEqFrame::processChannel(float* in, float* out, int n)
{
    float* d = dry.growTo(n);
    // Copied before the chain runs, because in-place filtering overwrites the input that the dry
    // share needs.
    vops::copy(in, d, n);
    // The per-sample path: double coefficients keep low corners at high rates stable.
    float* wet = filtersInput ? in : out;
    chain.run(0, in, wet, n);
    for (int i = 0; i < n; ++i)
        out[i] = ((1.0f - mix) * d[i] + mix * wet[i]) * level;
}
