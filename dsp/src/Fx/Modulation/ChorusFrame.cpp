/*
 * Runs a swept delay line per channel and adds its scaled output to the dry input. The left loop
 * advances the shared rate and depth glides, so it must run before the right one, and
 * finishChannel() gets each channel's mixed output.
 */
#include "Fx/Modulation/ChorusFrame.h"

#include "Common/Modulation/FamilyGlides.h"
#include "Tables/Taper.h"

ChorusFrame::ChorusFrame(const ParameterRow* table, int count)
    : FirstGenModulationFrame(table, count, Channels::Pair)
{
    familyglides::startRate(rateGlide, familyglides::kChorusStartHz);
    familyglides::startSwing(depthGlide);
}

void ChorusFrame::setRateKnob(float x, double span, double lowHz)
{
    // A taper value of 0 gives lowHz and a value of 1 gives lowHz + span; the glide then moves
    // toward that target.
    rateGlide.setTarget(static_cast<float>(span * static_cast<double>(audioTaper(x)) + lowHz));
}

void ChorusFrame::prepareForRate()
{
    left.reset();
    right.reset();
    centreSamples = centreDelay();
}

void ChorusFrame::finishChannel(int, float*, int) {}

void ChorusFrame::processPair(float* const* in, float* const* out, int n, bool stereo)
{
    const float* x = in[0];
    float* y = out[0];
    for (int i = 0; i < n; ++i)
    {
        const float hz = rateGlide.step();
        const float swing = depthGlide.step();
        const float xi = x[i];
        y[i] = left.run(xi, centreSamples, swing, hz) * mix + xi;
    }
    finishChannel(0, y, n);
    if (!stereo)
        return;
    // Reading value() instead of calling step() keeps the glides at n steps per block for stereo
    // as for mono.
    const float hz = rateGlide.value();
    const float swing = depthGlide.value();
    x = in[1];
    y = out[1];
    for (int i = 0; i < n; ++i)
    {
        const float xi = x[i];
        y[i] = right.run(xi, centreSamples, -swing, hz) * mix + xi;
    }
    finishChannel(1, y, n);
}

void ChorusFrame::reset()
{
    left.reset();
    right.reset();
}
