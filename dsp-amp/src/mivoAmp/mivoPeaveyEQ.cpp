#include "mivoAmp/mivoPeaveyEQ.h"

#include "Core/StringFormat.h"
#include "Core/VectorOps.h"

#include <cmath>

namespace
{
constexpr float kBandQ = 0.7f;

// Every knob at 0.5: 0 dB.
constexpr ParameterRow kFlat = {nullptr, 0.5f, law::custom()};
constexpr ParameterRow kParameters[mivoPeaveyEQ::kNumParameters] = {kFlat, kFlat, kFlat, kFlat, kFlat,
                                                                    kFlat, kFlat, kFlat, kFlat};

float knobDb(float v)
{
    return 30.0f * v - 15.0f;
}
} // namespace

mivoPeaveyEQ::mivoPeaveyEQ() : FxBase(kParameters, kNumParameters)
{
    start();
}

void mivoPeaveyEQ::applyParameter(int index, float v)
{
    if (index == kLevel)
        level = static_cast<float>(std::pow(10.0, (30.0 * static_cast<double>(v) - 15.0) / 20.0));
    else
        filters[index].setPK(knobDb(v), kCentresHz[index], kBandQ);
}

std::wstring mivoPeaveyEQ::customText(int, float v)
{
    return wstringWithFormat(L"%1.1fdB", static_cast<double>(knobDb(v)));
}

void mivoPeaveyEQ::processChannel(float* in, float* out, int samples)
{
    for (FiltBiquad& band : filters)
        band.process(in, in, samples);
    vops::scale(in, level, out, samples);
}
