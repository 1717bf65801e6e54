#include "ThreeBand.h"

#include "Filters/ThreeBandSplit.h"
#include "Tables/KnobTable.h"

namespace tonegen
{
using cplx = std::complex<double>;

double onePoleB0(double fc, double rate)
{
    // The program's own design of a table's b0, so what the tables store is
    // what it would compute from the same corner.
    return double(::onePoleB0(float(fc), float(rate)));
}

cplx analogResponse(const ThreeBand& b, double hz)
{
    const cplx lp1 = 1.0 / cplx(1.0, hz / b.f1);
    const cplx lp2 = 1.0 / cplx(1.0, hz / b.f2);
    return b.gLow * lp1 + b.gMid * (lp2 - lp1) + b.gHigh * (1.0 - lp2);
}

cplx digitalResponse(const StageValues& v, double hz, double rate)
{
    return ThreeBandSplit::response(v.b0A, v.b0B, hz, rate).mix(v.gLow, v.gMid, v.gHigh);
}

cplx digitalResponse(const ThreeBand& b, double hz, double rate)
{
    const StageValues values{b.gLow, b.gMid, b.gHigh, onePoleB0(b.f1, rate), onePoleB0(b.f2, rate)};
    return digitalResponse(values, hz, rate);
}
} // namespace tonegen
