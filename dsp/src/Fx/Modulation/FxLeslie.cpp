/*
 * Passes each sample through the rotor model with the current speed and mix. Both values are
 * stored directly, without a glide, while the rotor's angle and tap delays run on through a knob
 * change.
 */
#include "Fx/Modulation/FxLeslie.h"

namespace
{
constexpr ParameterRow kLeslieParameters[FxLeslie::Count] = {
    {nullptr, 0.25f, law::tenths()},
    {nullptr, 0.2f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.8f, law::tenths()},
};
constexpr int kLeslieOrder[FxLeslie::Count] = {FxLeslie::Speed, FxLeslie::Mix, FxLeslie::Tone, FxLeslie::Depth};
} // namespace

FxLeslie::FxLeslie() : FirstGenModulationFrame(kLeslieParameters, Count, Channels::PerChannel)
{
    setApplicationOrder(kLeslieOrder);
    start();
}

void FxLeslie::applyParameter(int index, float x)
{
    switch (index)
    {
    // Revolutions per second, from 0.08 to 10; the default 0.25 gives 2.56.
    case Speed: speed = static_cast<float>(9.92 * static_cast<double>(x) + 0.08); break;
    case Mix: mix = x; break;
    default: break;
    }
}

void FxLeslie::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        out[i] = rotor.mixed(x, speed, mix);
    }
}
