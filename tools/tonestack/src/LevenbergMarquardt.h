#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// A small Levenberg-Marquardt least-squares solver with a forward-difference
// Jacobian, for the few-parameter fits of the generator. Deterministic: the
// same start gives the same result on every machine with IEEE doubles.
namespace tonegen
{
template <size_t N>
using ParamVector = std::array<double, N>;

// Solves a x = g for a small dense system by Gaussian elimination.
template <size_t N>
ParamVector<N> solveSmall(std::array<ParamVector<N>, N> a, ParamVector<N> g)
{
    for (size_t c = 0; c < N; ++c)
    {
        size_t pivot = c;
        for (size_t r = c + 1; r < N; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        std::swap(a[c], a[pivot]);
        std::swap(g[c], g[pivot]);
        for (size_t r = c + 1; r < N; ++r)
        {
            const double f = a[r][c] / a[c][c];
            for (size_t k = c; k < N; ++k)
                a[r][k] -= f * a[c][k];
            g[r] -= f * g[c];
        }
    }
    ParamVector<N> x{};
    for (size_t i = N; i-- > 0;)
    {
        double s = g[i];
        for (size_t k = i + 1; k < N; ++k)
            s -= a[i][k] * x[k];
        x[i] = s / a[i][i];
    }
    return x;
}

inline double sumSquares(const std::vector<double>& r)
{
    double s = 0.0;
    for (double v : r)
        s += v * v;
    return s;
}

// residuals(p) returns the residual vector; clamp(p) keeps p inside its box.
template <size_t N, typename Residuals, typename Clamp>
ParamVector<N> levenbergMarquardt(ParamVector<N> p, Residuals&& residuals, Clamp&& clamp, int maxIterations = 60)
{
    clamp(p);
    std::vector<double> r = residuals(p);
    double cost = sumSquares(r);
    double lambda = 1.0e-2;
    const size_t m = r.size();
    std::array<std::vector<double>, N> jac;
    for (int iteration = 0; iteration < maxIterations; ++iteration)
    {
        for (size_t i = 0; i < N; ++i)
        {
            ParamVector<N> q = p;
            constexpr double h = 1.0e-6;
            q[i] += h;
            const std::vector<double> rq = residuals(q);
            jac[i].resize(m);
            for (size_t k = 0; k < m; ++k)
                jac[i][k] = (rq[k] - r[k]) / h;
        }
        std::array<ParamVector<N>, N> jtj{};
        ParamVector<N> jtr{};
        for (size_t i = 0; i < N; ++i)
        {
            for (size_t j = 0; j < N; ++j)
                for (size_t k = 0; k < m; ++k)
                    jtj[i][j] += jac[i][k] * jac[j][k];
            for (size_t k = 0; k < m; ++k)
                jtr[i] -= jac[i][k] * r[k];
        }
        bool improved = false;
        while (lambda < 1.0e8)
        {
            auto damped = jtj;
            for (size_t i = 0; i < N; ++i)
                damped[i][i] += lambda * (jtj[i][i] + 1.0e-9);
            const ParamVector<N> step = solveSmall<N>(damped, jtr);
            ParamVector<N> trial = p;
            for (size_t i = 0; i < N; ++i)
                trial[i] += step[i];
            clamp(trial);
            std::vector<double> rt = residuals(trial);
            const double trialCost = sumSquares(rt);
            if (trialCost < cost)
            {
                improved = cost - trialCost > 1.0e-10 * cost;
                p = trial;
                r = std::move(rt);
                cost = trialCost;
                lambda = std::max(lambda * 0.3, 1.0e-9);
                break;
            }
            lambda *= 4.0;
        }
        if (!improved)
            break;
    }
    return p;
}
} // namespace tonegen
