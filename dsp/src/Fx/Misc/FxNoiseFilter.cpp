/*
 * Passes the signal through a single one-pole low-pass, redesigned whenever the amount knob is
 * applied.
 */
#include "Fx/Misc/FxNoiseFilter.h"

namespace
{
constexpr ParameterRow kNoiseFilterKnobs[FxNoiseFilter::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
};
} // namespace

FxNoiseFilter::FxNoiseFilter() : FxBase(kNoiseFilterKnobs, KnobCount)
{
    start();
}

void FxNoiseFilter::applyParameter(int index, float value)
{
    if (index != Amount)
        return;
    // More amount means a lower corner: 0.6 gives 0.4 * 4300 + 700 = 2420 Hz.
    cornerHz = corner(value);
    lowPass.setLPF(cornerHz);
}

void FxNoiseFilter::reset()
{
    if (!lowPass.stateIsFinite())
        lowPass.reset();
}

void FxNoiseFilter::processChannel(float* in, float* out, int samples)
{
    lowPass.process(in, out, samples);
}
