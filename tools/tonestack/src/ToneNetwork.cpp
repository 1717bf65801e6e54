#include "ToneNetwork.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace tonegen
{
namespace
{
using cplx = std::complex<double>;

// Solves the dense system m x = rhs in place by Gaussian elimination with
// partial pivoting; the networks have fewer than a dozen nodes.
std::vector<cplx> solve(std::vector<std::vector<cplx>> m, std::vector<cplx> rhs)
{
    const size_t n = rhs.size();
    for (size_t col = 0; col < n; ++col)
    {
        size_t pivot = col;
        for (size_t r = col + 1; r < n; ++r)
            if (std::abs(m[r][col]) > std::abs(m[pivot][col]))
                pivot = r;
        if (std::abs(m[pivot][col]) == 0.0)
            throw std::runtime_error("tone network has a floating node");
        std::swap(m[col], m[pivot]);
        std::swap(rhs[col], rhs[pivot]);
        for (size_t r = col + 1; r < n; ++r)
        {
            const cplx f = m[r][col] / m[col][col];
            for (size_t c = col; c < n; ++c)
                m[r][c] -= f * m[col][c];
            rhs[r] -= f * rhs[col];
        }
    }
    std::vector<cplx> x(n);
    for (size_t i = n; i-- > 0;)
    {
        cplx s = rhs[i];
        for (size_t c = i + 1; c < n; ++c)
            s -= m[i][c] * x[c];
        x[i] = s / m[i][i];
    }
    return x;
}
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

    return solve(std::move(y), std::move(current))[size_t(output - 1)];
}
} // namespace tonegen
