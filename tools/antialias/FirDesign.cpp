/*
 * Designs symmetric low-pass FIR filters, measures their responses and prints taps as C float
 * arrays. designAntiAlias searches for the pass band edge that puts the -3 dB point on target:
 * each trial edge goes through fit, and firCutoff3dB measures the result. The fit itself repeats a
 * weighted least-squares solve, shifting weight to the frequencies with the largest error.
 * kaiserLowPass is the direct alternative, a windowed sinc without any search. Cutoff and stop
 * band levels are taken relative to the gain at DC, so scaling a filter does not change them.
 */
#include "FirDesign.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace
{
// Every bisection step runs a whole fit, so one design takes (26 + 1) * 60 = 1620 solves.
constexpr int kLawsonIterations = 60;
// Each step halves the interval; 26 of them narrow 10000 Hz to about 0.00015 Hz.
constexpr int kBisectionSteps = 26;
// Initial weight of the stop band against the pass band.
constexpr double kStopWeight = 10.0;

// Cosine basis of a symmetric filter: coefficient j pairs taps j and L-1-j.
double basis(int taps, int j, double w)
{
    // With 5 taps the delays are 2, 1 and 0: the centre tap stands alone and counts once, the
    // others count twice as mirrored pairs. With 4 taps they are 1.5 and 0.5, and there is no
    // centre.
    const double delay = (taps - 1) / 2.0 - j;
    return delay == 0.0 ? 1.0 : 2.0 * std::cos(w * delay);
}

// Solves the dense system M x = r by Gaussian elimination with partial pivoting.
std::vector<double> solve(std::vector<std::vector<double>> m, std::vector<double> r)
{
    // Both arguments are copies, so the elimination works in place on them. The matrix must not be
    // singular.
    const size_t n = r.size();
    for (size_t i = 0; i < n; ++i)
    {
        // Taking the largest entry of the column as pivot keeps the factors below at most 1 in
        // size, which limits the growth of rounding errors.
        size_t pivot = i;
        for (size_t k = i + 1; k < n; ++k)
            if (std::fabs(m[k][i]) > std::fabs(m[pivot][i]))
                pivot = k;
        std::swap(m[i], m[pivot]);
        std::swap(r[i], r[pivot]);
        for (size_t k = i + 1; k < n; ++k)
        {
            const double f = m[k][i] / m[i][i];
            for (size_t c = i; c < n; ++c)
                m[k][c] -= f * m[i][c];
            r[k] -= f * r[i];
        }
    }
    std::vector<double> x(n);
    // Back substitution from the last row up. The test decrements after comparing, so the unsigned
    // index stops at 0 without wrapping.
    for (size_t i = n; i-- > 0;)
    {
        double s = r[i];
        for (size_t c = i + 1; c < n; ++c)
            s -= m[i][c] * x[c];
        x[i] = s / m[i][i];
    }
    return x;
}

struct GridPoint
{
    double w;       // angular frequency, radians per sample
    double desired; // 1 in the pass band, 0 in the stop band
    double weight;
};

// Taps of the Lawson-weighted least-squares fit for pass band edge fp.
std::vector<double> fit(const FirTarget& s, double fp)
{
    // Symmetry leaves only half the taps unknown: 3 for 5 taps, 2 for 4.
    const int halves = (s.taps + 1) / 2;
    const int passPoints = 12 * s.taps, stopPoints = 24 * s.taps;
    // No points lie between fp and stop40dB, so the response is free to fall there as the fit
    // likes.
    std::vector<GridPoint> grid;
    for (int i = 0; i <= passPoints; ++i)
        grid.push_back({2.0 * M_PI * fp * i / passPoints / s.rate, 1.0, 1.0});
    for (int i = 0; i <= stopPoints; ++i)
    {
        const double f = s.stop40dB + (s.rate / 2.0 - s.stop40dB) * i / stopPoints;
        grid.push_back({2.0 * M_PI * f / s.rate, 0.0, kStopWeight});
    }

    // The frequencies stay fixed while the weights change, so the cosines are computed once for
    // all iterations.
    std::vector<std::vector<double>> basisAt(grid.size(), std::vector<double>(static_cast<size_t>(halves)));
    for (size_t g = 0; g < grid.size(); ++g)
        for (int j = 0; j < halves; ++j)
            basisAt[g][static_cast<size_t>(j)] = basis(s.taps, j, grid[g].w);

    std::vector<double> a;
    for (int iteration = 0; iteration < kLawsonIterations; ++iteration)
    {
        // Normal equations of the weighted fit: m sums weight * b * b^T and r sums weight * b *
        // desired. Stop band points add nothing to r, as their desired value is 0.
        std::vector<std::vector<double>> m(static_cast<size_t>(halves),
                                           std::vector<double>(static_cast<size_t>(halves), 0.0));
        std::vector<double> r(static_cast<size_t>(halves), 0.0);
        for (size_t g = 0; g < grid.size(); ++g)
        {
            const std::vector<double>& b = basisAt[g];
            for (size_t i = 0; i < b.size(); ++i)
            {
                r[i] += grid[g].weight * b[i] * grid[g].desired;
                for (size_t j = 0; j < b.size(); ++j)
                    m[i][j] += grid[g].weight * b[i] * b[j];
            }
        }
        a = solve(m, r);

        double total = 0.0;
        for (size_t g = 0; g < grid.size(); ++g)
        {
            double amplitude = 0.0;
            for (size_t j = 0; j < a.size(); ++j)
                amplitude += a[j] * basisAt[g][j];
            // Lawson's update: a point with a large error weighs more in the next solve, which
            // evens out the ripple peaks. The tiny constant keeps a point with no error from
            // dropping to weight 0, from which multiplying could never raise it.
            grid[g].weight *= std::fabs(amplitude - grid[g].desired) + 1e-15;
            total += grid[g].weight;
        }
        // Brings the mean weight back to 1. Only the ratios affect the solution, but without this
        // the weights would shrink with each round.
        for (GridPoint& p : grid)
            p.weight *= static_cast<double>(grid.size()) / total;
    }

    // Unfolds the half into a symmetric filter; for an odd length the last step writes the centre
    // tap twice with the same value.
    std::vector<double> h(static_cast<size_t>(s.taps));
    for (int j = 0; j < halves; ++j)
        h[static_cast<size_t>(j)] = h[static_cast<size_t>(s.taps - 1 - j)] = a[static_cast<size_t>(j)];
    return h;
}
} // namespace

double firMagnitude(const std::vector<double>& h, double f, double rate)
{
    // Evaluates the Fourier sum at one frequency; f and rate must be in the same unit.
    double re = 0.0, im = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
    {
        const double phase = 2.0 * M_PI * f * static_cast<double>(n) / rate;
        re += h[n] * std::cos(phase);
        im -= h[n] * std::sin(phase);
    }
    return std::sqrt(re * re + im * im);
}

double firCutoff3dB(const std::vector<double>& h, double rate)
{
    return firCutoffAt(h, std::sqrt(2.0), rate);
}

// Walks up from DC to the first step whose magnitude is below the DC value over divisor, then
// bisects inside that step. The divisor must be at least 1, so that DC itself passes and lo starts
// no lower than 0. If the response never drops that far, the result lies near half the rate.
double firCutoffAt(const std::vector<double>& h, double divisor, double rate)
{
    const double level = firMagnitude(h, 0.0, rate) / divisor;
    // At 44100 Hz the step is 2.205 Hz; a dip narrower than this can be passed over.
    const double step = rate / 20000.0;
    double f = 0.0;
    while (f < rate / 2.0 && firMagnitude(h, f, rate) >= level)
        f += step;
    double lo = f - step, hi = f;
    for (int i = 0; i < 50; ++i)
    {
        const double mid = (lo + hi) / 2.0;
        (firMagnitude(h, mid, rate) >= level ? lo : hi) = mid;
    }
    return lo;
}

double firWorstStopDb(const std::vector<double>& h, double from, double rate)
{
    const double dc = firMagnitude(h, 0.0, rate);
    const int points = 4000;
    double worst = 0.0;
    for (int i = 0; i <= points; ++i)
    {
        // Samples both ends of the range, from and half the rate, so a peak between two points may
        // be slightly higher than reported.
        const double m = firMagnitude(h, from + (rate / 2.0 - from) * i / points, rate);
        worst = m > worst ? m : worst;
    }
    return 20.0 * std::log10(worst / dc);
}

double besselI0(double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 60; ++k)
    {
        // Term k of the series is ((x/2)^k / k!)^2; deriving it from the one before avoids large
        // powers and factorials.
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

void scaleToDcGain(std::vector<double>& h, double dcGain)
{
    // The gain at DC is the sum of the taps, which must not be zero here.
    double sum = 0.0;
    for (double v : h)
        sum += v;
    for (double& v : h)
        v *= dcGain / sum;
}

void writeFloatTable(std::FILE* out, const char* name, const std::vector<double>& h)
{
    std::fprintf(out, "const float %s[%d] = {\n", name, static_cast<int>(h.size()));
    for (size_t i = 0; i < h.size(); ++i)
    {
        // Six values to a line, and the last value ends its line even when the row is short: 8
        // values print as 6 and 2.
        const bool lineStart = i % 6 == 0, lineEnd = i % 6 == 5 || i + 1 == h.size();
        std::fprintf(out, "%s%.9gf,%s", lineStart ? "    " : " ", h[i], lineEnd ? "\n" : "");
    }
    std::fprintf(out, "};\n\n");
}

std::vector<double> kaiserLowPass(int taps, double cutoffHz, double beta, double rate)
{
    std::vector<double> h(static_cast<size_t>(taps));
    const double centre = (taps - 1) / 2.0, fc = cutoffHz / rate, norm = besselI0(beta);
    double sum = 0.0;
    for (int n = 0; n < taps; ++n)
    {
        const double t = n - centre;
        // At the centre the quotient would be 0 / 0, so its limit 2 * fc is used.
        const double sinc = t == 0.0 ? 2.0 * fc : std::sin(2.0 * M_PI * fc * t) / (M_PI * t);
        // Runs from -1 at the first tap to 1 at the last; a single tap has centre 0 and would
        // divide by it.
        const double r = centre > 0.0 ? t / centre : 0.0;
        // The Kaiser window is 1 at the centre and 1 / I0(beta) at the ends. fmax stops rounding
        // from putting a negative number under the root.
        h[static_cast<size_t>(n)] = sinc * besselI0(beta * std::sqrt(std::fmax(0.0, 1.0 - r * r))) / norm;
        sum += h[static_cast<size_t>(n)];
    }
    // Dividing by the sum gives a gain of exactly 1 at DC, up to rounding.
    for (double& v : h)
        v /= sum;
    return h;
}

std::vector<double> designAntiAlias(const FirTarget& target)
{
    // A wider pass band moves the -3 dB point up: bisect the edge onto it.
    double lo = 0.5 * target.cutoff3dB, hi = target.stop40dB;
    // The wanted edge must lie between half the cutoff and stop40dB, as the search never leaves
    // that interval.
    for (int i = 0; i < kBisectionSteps; ++i)
    {
        const double mid = (lo + hi) / 2.0;
        (firCutoff3dB(fit(target, mid), target.rate) < target.cutoff3dB ? lo : hi) = mid;
    }
    std::vector<double> h = fit(target, (lo + hi) / 2.0);
    // The fit only approximates 1 in the pass band, so the exact DC gain is set last.
    scaleToDcGain(h, target.dcGain);
    return h;
}
