/*
 * Finds the low-pass taps by trying 25 window shapes and keeping the best. For each shape,
 * design() has cutoffForMark() bisect the cutoff by building trial filters and measuring them with
 * gainDb(), then margin() scores the result through the two worst-case scans. The winner is built
 * again, made minimum phase and scaled. The functions share no state, and the measuring ones
 * accept taps from elsewhere too.
 */
#include "DetectFilterDesign.h"

#include "FirDesign.h"

#include "Fir/MinPhaseTransform.h"

#include <cmath>
#include <numbers>

namespace detectfilter
{
namespace
{
std::vector<double> windowedSinc(double cutoffHz, double beta)
{
    std::vector<double> h(kTaps);
    const double centre = (kTaps - 1) / 2.0, fc = cutoffHz / kRate, norm = besselI0(beta);
    double sum = 0.0;
    for (int n = 0; n < kTaps; ++n)
    {
        // With 512 taps the centre is 255.5, so t is never 0 and the division below needs no
        // special case. An odd tap count would give 0 / 0 at the middle tap.
        const double t = n - centre;
        const double sinc = 2.0 * fc * std::sin(2.0 * std::numbers::pi * fc * t) / (2.0 * std::numbers::pi * fc * t);
        const double r = t / centre;
        h[n] = sinc * besselI0(beta * std::sqrt(std::fmax(0.0, 1.0 - r * r))) / norm;
        sum += h[n];
    }
    for (double& v : h)
        v /= sum;
    return h;
}

// The cutoff that puts kMarkHz at kMarkDb for this window shape.
double cutoffForMark(double beta)
{
    // Gain at the mark rises with the cutoff, so one bracket is enough. Sixty halvings shrink its
    // 756 Hz below the resolution of a double.
    double lo = 2000.0, hi = kMarkHz;
    for (int i = 0; i < 60; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        if (gainDb(windowedSinc(mid, beta), kMarkHz) < kMarkDb)
            lo = mid; // still too far down: move the cutoff up
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

// The smaller of the two margins, negative when a limit is missed. Dividing by 20 makes 1 dB of
// stop band weigh as much as 0.05 dB of flatness: 0.03 dB of ripple and a -59 dB stop band give
// min(0.02, 0.05) = 0.02.
double margin(const std::vector<double>& h)
{
    return std::fmin(kFlatDb - worstFlatDb(h), (kStopDb - worstStopDb(h)) / 20.0);
}
} // namespace

double gainDb(const std::vector<double>& h, double f)
{
    double re = 0.0, im = 0.0;
    const double w = 2.0 * std::numbers::pi * f / kRate;
    for (size_t n = 0; n < h.size(); ++n)
    {
        re += h[n] * std::cos(w * static_cast<double>(n));
        im -= h[n] * std::sin(w * static_cast<double>(n));
    }
    return 10.0 * std::log10(re * re + im * im);
}

double worstFlatDb(const std::vector<double>& h)
{
    double worst = 0.0;
    for (double f = 0.0; f <= kFlatToHz; f += 10.0)
        worst = std::fmax(worst, std::fabs(gainDb(h, f)));
    return worst;
}

double worstStopDb(const std::vector<double>& h)
{
    double worst = -400.0;
    for (double f = kStopFromHz; f <= kRate / 2.0; f += 5.0)
        worst = std::fmax(worst, gainDb(h, f));
    return worst;
}

int largestTapIndex(const std::vector<double>& h)
{
    int at = 0;
    for (int n = 1; n < static_cast<int>(h.size()); ++n)
        if (std::fabs(h[n]) > std::fabs(h[at]))
            at = n;
    return at;
}

std::vector<double> design()
{
    double bestBeta = 4.0, bestMargin = -1e9;
    for (int k = 0; k <= 24; ++k)
    {
        const double beta = 4.0 + 0.25 * k;
        const double m = margin(windowedSinc(cutoffForMark(beta), beta));
        // Strictly greater, so on a tie the smaller beta stays.
        if (m > bestMargin)
        {
            bestMargin = m;
            bestBeta = beta;
        }
    }
    std::vector<double> h = windowedSinc(cutoffForMark(bestBeta), bestBeta);
    fir::calcMinPhaseTransform(h.data(), kTaps, 2);
    double sum = 0.0;
    for (double v : h)
        sum += v;
    for (double& v : h)
        v /= sum;
    return h;
}
} // namespace detectfilter
