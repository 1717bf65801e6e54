#include "ToneNetwork.h"

#include "DenseSolve.h"

#include <cmath>
#include <utility>

namespace tonegen
{
namespace
{
using cplx = std::complex<double>;
} // namespace

std::complex<double> ToneNetwork::response(double hz) const
{
    const size_t n = static_cast<size_t>(nodeCount - 1); // unknowns: every node but ground
    std::vector<std::vector<cplx>> y(n, std::vector<cplx>(n, 0.0));
    std::vector<cplx> current(n, 0.0);
    const double omega = 2.0 * M_PI * hz;

    auto stamp = [&](int a, int b, cplx admittance) {
        if (a > 0)
            y[size_t(a - 1)][size_t(a - 1)] += admittance;
        if (b > 0)
            y[size_t(b - 1)][size_t(b - 1)] += admittance;
        if (a > 0 && b > 0)
        {
            y[size_t(a - 1)][size_t(b - 1)] -= admittance;
            y[size_t(b - 1)][size_t(a - 1)] -= admittance;
        }
    };

    for (const Part& p : parts)
        stamp(p.a, p.b, p.kind == PartKind::Resistor ? cplx(1.0 / p.value, 0.0) : cplx(0.0, omega * p.value));
    // The source as its Norton equivalent: 1 V behind the source resistance.
    stamp(input, 0, 1.0 / sourceOhms);
    current[size_t(input - 1)] += 1.0 / sourceOhms;
    stamp(output, 0, 1.0 / loadOhms);

    // A floating node (a part connected at one end only) leaves the system singular.
    return solveDense(std::move(y), std::move(current))[size_t(output - 1)];
}
} // namespace tonegen
