/*
 * Runs each sample through the all-pass stages in series, with one coefficient computed per sample
 * and the previous output mixed into the input. The block form calls the single-sample form, so
 * block size does not affect the result.
 */
#include "Fx/Modulation/AllPassCore.h"

#include <cmath>

float AllPassCore::process(float x)
{
    // The input gain of the circuit is 1.
    float u = x + feedback * lastOut;
    // The sine is mapped to 0..1 before scaling: with a swing of -0.35 the coefficient runs from
    // -0.6 to -0.95.
    const double a = static_cast<double>(kBaseCoefficient) + static_cast<double>(swing) * (0.5 + 0.5 * sweep.sine(rate));
    const auto af = static_cast<float>(a);
    sweep.advance(rate);
    const auto ad = static_cast<double>(af);
    for (Stage& s : stages)
    {
        const double in = static_cast<double>(u);
        const double y = ad * in + s.previousIn - ad * s.previousOut;
        u = static_cast<float>(y);
        s.previousIn = in;
        s.previousOut = y;
    }
    lastOut = u;
    lastCoefficient = af;
    return u;
}

void AllPassCore::process(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = process(in[i]);
}

void AllPassCore::reset()
{
    for (Stage& s : stages)
        s = Stage{};
    lastOut = 0.0f;
}

bool AllPassCore::stateIsFinite() const
{
    // The feedback value and every stage are checked, because a NaN in one of them would keep
    // recirculating.
    bool finite = std::isfinite(lastOut);
    for (const Stage& s : stages)
        finite = finite && std::isfinite(s.previousIn) && std::isfinite(s.previousOut);
    return finite;
}
