#pragma once

#include "DenseSolve.h"

#include <algorithm>
#include <vector>

// A small Levenberg-Marquardt least-squares solver for the few-parameter fits
// of the generator. Deterministic: the same start gives the same result on
// every machine with IEEE doubles.
namespace tonegen
{
using Params = std::vector<double>;
// Column i holds the derivative of every residual with respect to parameter i.
using Jacobian = std::vector<std::vector<double>>;

inline double sumSquares(const std::vector<double>& r)
{
    double s = 0.0;
    for (double v : r)
        s += v * v;
    return s;
}

// evaluate(p, residuals, jacobian) fills the residuals and, when jacobian is
// not null, its columns; clamp(p) keeps p inside its box.
template <typename Evaluate, typename Clamp>
Params levenbergMarquardt(Params p, Evaluate&& evaluate, Clamp&& clamp, int maxIterations = 60)
{
    const size_t n = p.size();
    clamp(p);
    std::vector<double> r, trialR;
    Jacobian jac(n);
    evaluate(p, r, &jac);
    double cost = sumSquares(r);
    double lambda = 1.0e-2;
    std::vector<std::vector<double>> jtj(n, std::vector<double>(n)), damped;
    std::vector<double> jtr(n);
    for (int iteration = 0; iteration < maxIterations; ++iteration)
    {
        for (size_t i = 0; i < n; ++i)
        {
            for (size_t j = 0; j < n; ++j)
            {
                double sum = 0.0;
                for (size_t k = 0; k < r.size(); ++k)
                    sum += jac[i][k] * jac[j][k];
                jtj[i][j] = sum;
            }
            double sum = 0.0;
            for (size_t k = 0; k < r.size(); ++k)
                sum -= jac[i][k] * r[k];
            jtr[i] = sum;
        }
        bool improved = false;
        while (lambda < 1.0e8)
        {
            damped = jtj;
            for (size_t i = 0; i < n; ++i)
                damped[i][i] += lambda * (jtj[i][i] + 1.0e-9);
            const std::vector<double> step = solveDense(damped, jtr);
            Params trial = p;
            for (size_t i = 0; i < n; ++i)
                trial[i] += step[i];
            clamp(trial);
            evaluate(trial, trialR, nullptr);
            const double trialCost = sumSquares(trialR);
            if (trialCost < cost)
            {
                improved = cost - trialCost > 1.0e-10 * cost;
                p = trial;
                cost = trialCost;
                lambda = std::max(lambda * 0.3, 1.0e-9);
                evaluate(p, r, &jac);
                break;
            }
            lambda *= 4.0;
        }
        if (!improved)
            break;
    }
    return p;
}

// An evaluate for levenbergMarquardt from plain residuals(p), with a
// forward-difference Jacobian.
template <typename Residuals>
auto withNumericJacobian(Residuals residuals)
{
    return [residuals](const Params& p, std::vector<double>& r, Jacobian* jac) {
        r = residuals(p);
        if (jac == nullptr)
            return;
        for (size_t i = 0; i < p.size(); ++i)
        {
            Params q = p;
            constexpr double h = 1.0e-6;
            q[i] += h;
            const std::vector<double> rq = residuals(q);
            (*jac)[i].resize(r.size());
            for (size_t k = 0; k < r.size(); ++k)
                (*jac)[i][k] = (rq[k] - r[k]) / h;
        }
    };
}
} // namespace tonegen
