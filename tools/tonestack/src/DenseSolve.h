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
// Solves a x = rhs for a symmetric positive definite n x n matrix a (row-major)
// whose entries more than `band` off the diagonal are zero, by Cholesky
// factorisation within the band: the joint grid fit's normal equations.
inline std::vector<double> solveBandedSymmetric(std::vector<double> a, std::vector<double> rhs, size_t n, size_t band)
{
    auto first = [&](size_t i) { return i > band ? i - band : size_t(0); };
    for (size_t j = 0; j < n; ++j)
    {
        const double* rj = &a[j * n];
        double d = rj[j];
        for (size_t k = first(j); k < j; ++k)
            d -= rj[k] * rj[k];
        if (!(d > 0.0))
            throw std::runtime_error("matrix not positive definite");
        const double l = std::sqrt(d);
        a[j * n + j] = l;
        for (size_t i = j + 1; i < n && i <= j + band; ++i)
        {
            const double* ri = &a[i * n];
            double s = ri[j];
            for (size_t k = std::max(first(i), first(j)); k < j; ++k)
                s -= ri[k] * rj[k];
            a[i * n + j] = s / l;
        }
    }
    for (size_t i = 0; i < n; ++i)
    {
        double s = rhs[i];
        for (size_t k = first(i); k < i; ++k)
            s -= a[i * n + k] * rhs[k];
        rhs[i] = s / a[i * n + i];
    }
    for (size_t i = n; i-- > 0;)
    {
        double s = rhs[i];
        for (size_t k = i + 1; k < n && k <= i + band; ++k)
            s -= a[k * n + i] * rhs[k];
        rhs[i] = s / a[i * n + i];
    }
    return rhs;
}
} // namespace tonegen
