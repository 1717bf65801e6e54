/*
 * Copies the input to the output without any use of the parameters, which share one identical
 * table row.
 */
#include "Fx/Diagnose/fxDummy.h"

#include <array>
#include <cstring>

namespace
{
// Fills the table in a loop at compile time, so it follows kNumParameters.
constexpr std::array<ParameterRow, fxDummy::kNumParameters> storedOnly()
{
    std::array<ParameterRow, fxDummy::kNumParameters> rows{};
    for (auto& row : rows)
        row = {nullptr, 0.0f, law::tenths()};
    return rows;
}

constexpr std::array<ParameterRow, fxDummy::kNumParameters> kDummyParameters = storedOnly();
} // namespace

fxDummy::fxDummy() : FxBase(kDummyParameters.data(), kNumParameters)
{
    start();
}

void fxDummy::process(const ProcessParam& param)
{
    if (param.iSamples <= 0)
        return;
    for (int ch = param.iChannels - 1; ch >= 0; --ch)
    {
        // A channel processed in place already holds its result; memmove also copes with buffers
        // that partly overlap.
        if (param.ppInputs[ch] != param.ppOutputs[ch])
            std::memmove(param.ppOutputs[ch], param.ppInputs[ch], sizeof(float) * static_cast<size_t>(param.iSamples));
    }
}
