/*
 * Turns one knob into a corner frequency and passes the audio through a single low-pass set to it.
 */
#include "ORBA/NoiseGate/FxNoiseFilterBasic.h"

namespace
{
constexpr ParameterRow kNoiseFilterBasicKnobs[FxNoiseFilterBasic::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
};
} // namespace

FxNoiseFilterBasic::FxNoiseFilterBasic() : FxBase(kNoiseFilterBasicKnobs, KnobCount)
{
    start();
}

void FxNoiseFilterBasic::applyParameter(int index, float value)
{
    if (index != Amount)
        return;
    // The starting amount of 0.6 gives 0.4 * 3500 + 1500 = 2900 Hz.
    cornerHz = corner(value);
    lowPass.setLPF(cornerHz);
}

void FxNoiseFilterBasic::processChannel(float* in, float* out, int samples)
{
    lowPass.process(in, out, samples);
}
