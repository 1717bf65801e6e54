/*
 * Sends a channel through eight peaking filters in series and then scales it by one output gain,
 * both set from the knobs through applyParameter.
 */
#include "mivoAmp/mivoPeaveyEQ.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/VectorOps.h"
#include "Tables/KnobLaws.h"

#include <cmath>

namespace
{
constexpr float kMivoPeaveyEQBandQ = 0.7f;

// Every knob at 0.5: 0 dB, shown "%1.1fdB".
constexpr ParameterRow kFlat = {nullptr, 0.5f, law::linear(30.0f, -15.0f, L"dB")};
constexpr ParameterRow kMivoPeaveyEQParameters[mivoPeaveyEQ::kNumParameters] = {kFlat, kFlat, kFlat, kFlat, kFlat,
                                                                                kFlat, kFlat, kFlat, kFlat};
} // namespace

mivoPeaveyEQ::mivoPeaveyEQ() : FxBase(kMivoPeaveyEQParameters, kNumParameters)
{
    start();
}

void mivoPeaveyEQ::applyParameter(int index, float v)
{
    // The level's index equals kBands, one past the last filter, so it must branch off before the
    // index reaches filters or kCentresHz.
    if (index == kLevel)
        level = static_cast<float>(dbToGainDouble(plusMinus15Db(v)));
    else
        filters[index].setPK(plusMinus15Db(v), kCentresHz[index], kMivoPeaveyEQBandQ);
}

void mivoPeaveyEQ::processChannel(float* in, float* out, int samples)
{
    // Each band filters in place, so the input buffer is overwritten.
    for (FiltBiquad& band : filters)
        band.process(in, in, samples);
    vops::scale(in, level, out, samples);
}

void mivoPeaveyEQ::reset()
{
    clearStates(filters);
}
