#include "Core/FxBase.h"

#include "Core/VectorOps.h"

FxBase::FxBase(const ParameterRow* rows, int count)
    : table(rows), parameterCount(count > 0 ? count : 0), values(static_cast<size_t>(parameterCount), 0.0f)
{
}

void FxBase::start()
{
    prepareForRate();
    applyAll();
    for (int i = 0; i < parameterCount; ++i)
        setParameter(i, table[i].initial);
}

void FxBase::onSampleRateChanged()
{
    prepareForRate();
    applyAll();
}

void FxBase::applyAll()
{
    for (int i = 0; i < parameterCount; ++i)
        applyParameter(i, values[static_cast<size_t>(i)]);
}

void FxBase::setParameter(int index, float value)
{
    if (!valid(index))
        return;
    values[static_cast<size_t>(index)] = value;
    applyParameter(index, value);
}

float FxBase::getParameter(int index)
{
    return valid(index) ? values[static_cast<size_t>(index)] : 0.0f;
}

std::wstring FxBase::getParameterText(int index)
{
    if (!valid(index))
        return {};
    const float x = values[static_cast<size_t>(index)];
    if (table[index].law.kind == LawKind::Custom)
        return customText(index, x);
    return lawText(table[index].law, x);
}

std::wstring FxBase::getParameterName(int index)
{
    if (valid(index) && table[index].name != nullptr)
        return table[index].name;
    return FxCommon::getParameterName(index);
}

std::wstring FxBase::customText(int, float value)
{
    return tenthsText(value);
}

void FxBase::processChannel(float* in, float* out, int samples)
{
    if (in != out)
        vops::copy(in, out, samples);
}

void FxBase::process(float** inputs, float** outputs, int samples)
{
    if (samples <= 0)
        return;
    if (samples > longestPrepared)
    {
        // The work buffers grow to the longest block they meet. While the effect
        // is switched off its chain does not run, so a length first met then
        // would make the chain grow later, in steady state; run it once now on
        // a copy of this block, into a scratch output.
        longestPrepared = samples;
        if (isBypassed())
        {
            float* scratch = warmUpIn.growTo(samples);
            vops::copy(inputs[0], scratch, samples);
            processChannel(scratch, warmUpOut.growTo(samples), samples);
        }
    }
    processWithFade(inputs, outputs, samples, 1, [&] { processChannel(inputs[0], outputs[0], samples); });
}
