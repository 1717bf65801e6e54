#pragma once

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
