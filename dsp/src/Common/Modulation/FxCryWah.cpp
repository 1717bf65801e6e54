/*
 * Turns one pedal value into targets for the peak's centre and resonance, then runs the gliding
 * filter of sweep() with a dry blend chosen once per block.
 */
#include "Common/Modulation/FxCryWah.h"

#include "Core/ClearStates.h"

#include <cmath>

namespace
{
constexpr ParameterRow kCryWahParameters[FxCryWah::Count] = {
    {nullptr, 0.3f, law::tenths()},
};
} // namespace

FxCryWah::FxCryWah() : FxBase(kCryWahParameters, Count)
{
    start();
}

FxCryWah::FxCryWah(Variant) : FxBase(kCryWahParameters, Count)
{
}

void FxCryWah::prepareForRate()
{
    section.reset();
}

void FxCryWah::applyParameter(int, float x)
{
    pedal = x;
    // x = 0 aims at 400 Hz with resonance 2.2, x = 1 at 2000 Hz with 1.24.
    centreTarget = 1600.0f * x + 400.0f;
    qTarget = static_cast<float>(2.2 - 0.96 * static_cast<double>(x));
}

void FxCryWah::processChannel(float* in, float* out, int n)
{
    // Near the toe half of the output is dry.
    if (pastDryBlendPoint())
        sweep(in, out, n, [](float v, float x) { return 0.5f * v + 0.5f * x; });
    else
        sweep(in, out, n, [](float v, float) { return v; });
}

void FxCryWah::reset()
{
    clearBrokenStates(section);
}
