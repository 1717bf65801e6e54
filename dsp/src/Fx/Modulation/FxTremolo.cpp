/*
 * Draws one gain value per sample from the sweep and blends the modulated signal with the dry one.
 */
#include "Fx/Modulation/FxTremolo.h"

namespace
{
constexpr ParameterRow kTremoloParameters[FxTremolo::Count] = {
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};
} // namespace

FxTremolo::FxTremolo() : FirstGenModulationFrame(kTremoloParameters, Count, Channels::PerChannel)
{
    start();
}

void FxTremolo::applyParameter(int index, float x)
{
    switch (index)
    {
    // From 1.25 to 5 Hz; the default 0.4 gives 2.75 Hz, heard as 5.5 dips per second.
    case Rate: sweep.setRate(static_cast<float>(3.75 * static_cast<double>(x) + 1.25)); break;
    case Depth: sweep.setDepth(x); break;
    case Mix: mix = x; break;
    default: break;
    }
}

void FxTremolo::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = tremoloBlend(in[i], mix, sweep.next());
}
