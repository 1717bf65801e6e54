// Draws the magnitude responses of the checked-in spring FIR tables, for
// reviewing them by eye: the spring band limit, and the anti-alias filters
// of every host rate with their half-gain point at 11025 Hz.
//
//   springfir_plot <file.png>
#include "MagnitudePlot.h"
#include "ORBA2/Reverb/SpringReverb/SpringFirTables.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <exception>

namespace
{
magplot::Curve curveOf(const SpringFirDesign& d, const float* h)
{
    magplot::Curve c{d.name, magplot::plotFrequencies(0.5 * d.rate), {}};
    for (double hz : c.hz)
    {
        std::complex<double> sum = 0.0;
        for (int n = 0; n < d.taps; ++n)
            sum += static_cast<double>(h[n]) * std::polar(1.0, -2.0 * M_PI * hz * n / d.rate);
        c.db.push_back(20.0 * std::log10(std::max(std::abs(sum), 1e-9)));
    }
    return c;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: springfir_plot <file.png>\n");
        return 2;
    }
    try
    {
        magplot::Panel band{"Spring band limit, 64 taps at 22.05 kHz", {}, 10.0, -100.0};
        magplot::Panel alias{"Anti-alias filters around 22.05 kHz, one per host rate", {}, 10.0, -100.0};
        for (int i = 0; i < kSpringFirDesignCount; ++i)
            (i == 0 ? band : alias).curves.push_back(curveOf(kSpringFirDesigns[i], kSpringFirTaps[i]));
        magplot::writeMagnitudePlot(argv[1], {band, alias});
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "springfir_plot: %s\n", e.what());
        return 1;
    }
}
