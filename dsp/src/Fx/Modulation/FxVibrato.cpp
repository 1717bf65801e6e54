/*
 * Runs each sample through a swept delay voice and adds the result, scaled by the mix, to the
 * input.
 */
#include "Fx/Modulation/FxVibrato.h"

namespace
{
constexpr ParameterRow kVibratoParameters[FxVibrato::Count] = {
    {nullptr, 0.2f, law::tenths()},
    {nullptr, 0.7f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};
} // namespace

FxVibrato::FxVibrato() : FirstGenModulationFrame(kVibratoParameters, Count, Channels::PerChannel)
{
    start();
}

void FxVibrato::prepareForRate()
{
    voice.reset();
    voice.setCentre(centreDelay());
}

void FxVibrato::applyParameter(int index, float x)
{
    switch (index)
    {
    // From 0.08 to 10 Hz; the default 0.2 gives 2.064 Hz.
    case Rate: voice.setRate(static_cast<float>(9.92 * static_cast<double>(x) + 0.08)); break;
    case Depth: voice.setSwing(sweepSwing(x)); break;
    case Mix: mix = x; break;
    default: break;
    }
}

void FxVibrato::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        // The dry signal stays at full level, so a higher mix adds level. The voice runs even at
        // mix 0.
        out[i] = voice.wet(x) * mix + x;
    }
}
