/*
 * Steps a phase, held in cycles, by hz / sampleRate per sample and maps it to a wave, with the
 * increment refreshed whenever the rate or sample rate is set.
 */
#include "Modulation/Lfo.h"

#include <cmath>
#include <numbers>

namespace
{
double wrapUnit(double cycles)
{
    if (!std::isfinite(cycles))
        return 0.0;
    const double w = cycles - std::floor(cycles);
    return w < 1.0 ? w : 0.0; // a tiny negative input rounds up to exactly 1
}
} // namespace

void Lfo::setSampleRate(double rate)
{
    if (rate > 0.0 && std::isfinite(rate))
        sampleRate = rate;
    // Clamps the current rate again, since half the sample rate may now be lower.
    setRate(hz);
}

void Lfo::setRate(double cycles)
{
    const double nyquist = 0.5 * sampleRate;
    hz = cycles > 0.0 ? (cycles < nyquist ? cycles : nyquist) : 0.0;
    updateIncrement();
}

void Lfo::setTempoSync(float divisionKnob, float bpm)
{
    const double period = divisions.getBPMTime(divisionKnob, bpm);
    setRate(1.0 / period);
}

void Lfo::setPhase(double cycles)
{
    phaseCycles = wrapUnit(cycles);
}

void Lfo::updateIncrement()
{
    increment = hz / sampleRate;
}

float Lfo::valueAt(Shape s, double p)
{
    switch (s)
    {
    // Three straight pieces that meet at 1 for p = 0.25 and at -1 for p = 0.75.
    case Shape::Triangle: return static_cast<float>(p < 0.25 ? 4.0 * p : (p < 0.75 ? 2.0 - 4.0 * p : 4.0 * p - 4.0));
    case Shape::Square: return p < 0.5 ? 1.0f : -1.0f;
    case Shape::Ramp: return static_cast<float>(2.0 * p - 1.0);
    case Shape::Sine: break;
    }
    return static_cast<float>(std::sin(2.0 * std::numbers::pi * p));
}

float Lfo::next()
{
    const float v = valueAt(phaseCycles);
    phaseCycles += increment;
    // setRate keeps the increment at 0.5 or less, so one subtraction brings the phase back below
    // 1.
    if (phaseCycles >= 1.0)
        phaseCycles -= 1.0;
    return v;
}

void Lfo::process(float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = next();
}
