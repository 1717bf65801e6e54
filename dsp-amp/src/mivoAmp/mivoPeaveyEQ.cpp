#include "mivoAmp/mivoPeaveyEQ.h"

#include "Core/StringFormat.h"
#include "Core/VectorOps.h"

#include <cmath>

namespace
{
constexpr float kBandQ = 0.7f;
constexpr float kDefault = 0.5f; // 0 dB

float knobDb(float v)
{
    return 30.0f * v - 15.0f;
}
} // namespace

mivoPeaveyEQ::mivoPeaveyEQ()
{
    for (int i = 0; i < kNumParameters; ++i)
        setParameter(i, kDefault);
}

void mivoPeaveyEQ::onSampleRateChanged()
{
    for (int i = 0; i < kNumParameters; ++i)
        apply(i);
}

void mivoPeaveyEQ::setParameter(int index, float value)
{
    if (index < 0 || index >= kNumParameters)
        return;
    values[index] = value;
    apply(index);
}

float mivoPeaveyEQ::getParameter(int index)
{
    return (index >= 0 && index < kNumParameters) ? values[index] : 0.0f;
}

void mivoPeaveyEQ::apply(int index)
{
    if (index == kLevel)
        level = static_cast<float>(std::pow(10.0, (30.0 * static_cast<double>(values[index]) - 15.0) / 20.0));
    else
        filters[index].setPK(knobDb(values[index]), kCentresHz[index], kBandQ);
}

std::wstring mivoPeaveyEQ::getParameterText(int index)
{
    if (index < 0 || index >= kNumParameters)
        return FxCommon::getParameterText(index);
    return wstringWithFormat(L"%1.1fdB", static_cast<double>(knobDb(values[index])));
}

void mivoPeaveyEQ::process(float** inputs, float** outputs, int samples)
{
    processWithFade(inputs, outputs, samples, 1, [this, inputs, outputs, samples] {
        float* in = inputs[0];
        for (FiltBiquad& band : filters)
            band.process(in, in, samples);
        vops::scale(in, level, outputs[0], samples);
    });
}
