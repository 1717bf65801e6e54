#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <stdexcept>
#include <utility>
#include <vector>

// Solves the small dense system m x = rhs by Gaussian elimination with
// partial pivoting (real or complex entries). The generator's systems have
// at most a dozen unknowns.
namespace tonegen
{
template <typename T>
std::vector<T> solveDense(std::vector<std::vector<T>> m, std::vector<T> rhs)
{
    const size_t n = rhs.size();
    for (size_t col = 0; col < n; ++col)
    {
        size_t pivot = col;
        for (size_t r = col + 1; r < n; ++r)
            if (std::abs(m[r][col]) > std::abs(m[pivot][col]))
                pivot = r;
        if (std::abs(m[pivot][col]) == 0.0)
            throw std::runtime_error("singular system");
        std::swap(m[col], m[pivot]);
        std::swap(rhs[col], rhs[pivot]);
        for (size_t r = col + 1; r < n; ++r)
        {
            const T f = m[r][col] / m[col][col];
            for (size_t c = col; c < n; ++c)
                m[r][c] -= f * m[col][c];
            rhs[r] -= f * rhs[col];
        }
    }
    std::vector<T> x(n);
    for (size_t i = n; i-- > 0;)
    {
        T s = rhs[i];
        for (size_t c = i + 1; c < n; ++c)
            s -= m[i][c] * x[c];
        x[i] = s / m[i][i];
    }
    return x;
}
} // namespace tonegen

namespace tonegen
{
// The lower band of a symmetric n x n matrix whose entries more than `band`
// off the diagonal are zero: row i keeps columns i - band to i.
struct LowerBand
{
    size_t n;
    size_t band;
    std::vector<double> values;

    LowerBand(size_t n, size_t band) : n(n), band(band), values(n * (band + 1), 0.0) {}
    double& at(size_t row, size_t column) { return values[row * (band + 1) + column + band - row]; }
    double at(size_t row, size_t column) const { return values[row * (band + 1) + column + band - row]; }
    size_t first(size_t row) const { return row > band ? row - band : 0; }
};

// Solves a x = rhs for a symmetric positive definite banded matrix by
// Cholesky factorisation within the band: the joint grid fit's normal
// equations.
inline std::vector<double> solveBandedSymmetric(LowerBand a, std::vector<double> rhs)
{
    const size_t n = a.n;
    for (size_t j = 0; j < n; ++j)
    {
        double d = a.at(j, j);
        for (size_t k = a.first(j); k < j; ++k)
            d -= a.at(j, k) * a.at(j, k);
        if (!(d > 0.0))
            throw std::runtime_error("matrix not positive definite");
        const double l = std::sqrt(d);
        a.at(j, j) = l;
        for (size_t i = j + 1; i < n && i <= j + a.band; ++i)
        {
            double s = a.at(i, j);
            for (size_t k = std::max(a.first(i), a.first(j)); k < j; ++k)
                s -= a.at(i, k) * a.at(j, k);
            a.at(i, j) = s / l;
        }
    }
    for (size_t i = 0; i < n; ++i)
    {
        double s = rhs[i];
        for (size_t k = a.first(i); k < i; ++k)
            s -= a.at(i, k) * rhs[k];
        rhs[i] = s / a.at(i, i);
    }
    for (size_t i = n; i-- > 0;)
    {
        double s = rhs[i];
        for (size_t k = i + 1; k < n && k <= i + a.band; ++k)
            s -= a.at(k, i) * rhs[k];
        rhs[i] = s / a.at(i, i);
    }
    return rhs;
}
} // namespace tonegen
