#include "ThreeBand.h"

#include <cmath>

namespace tonegen
{
namespace
{
using cplx = std::complex<double>;

cplx mix(const ThreeBand& b, cplx lp1, cplx lp2)
{
    return b.gLow * lp1 + b.gMid * (lp2 - lp1) + b.gHigh * (1.0 - lp2);
}

cplx digitalOnePole(double b0, double hz, double rate)
{
    const cplx zInv = std::polar(1.0, -2.0 * M_PI * hz / rate);
    return b0 / (1.0 - (1.0 - b0) * zInv);
}
} // namespace

double onePoleB0(double fc, double rate)
{
    return 1.0 - std::exp(-2.0 * M_PI * fc / rate);
}

cplx analogResponse(const ThreeBand& b, double hz)
{
    const cplx lp1 = 1.0 / cplx(1.0, hz / b.f1);
    const cplx lp2 = 1.0 / cplx(1.0, hz / b.f2);
    return mix(b, lp1, lp2);
}

cplx digitalResponse(const StageValues& v, double hz, double rate)
{
    return mix({v.gLow, v.gMid, v.gHigh, 0.0, 0.0}, digitalOnePole(v.b0A, hz, rate), digitalOnePole(v.b0B, hz, rate));
}

cplx digitalResponse(const ThreeBand& b, double hz, double rate)
{
    return mix(b, digitalOnePole(onePoleB0(b.f1, rate), hz, rate), digitalOnePole(onePoleB0(b.f2, rate), hz, rate));
}
} // namespace tonegen
