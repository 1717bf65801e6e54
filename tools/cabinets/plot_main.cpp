// Draws the magnitude responses of the generated cabinets, for reviewing the
// model by eye (see README.md for what each panel shows).
//
//   cabinet_plot <file.png>
#include "MagnitudePlot.h"
#include "Responses.h"

#include "ampLib/CabCatalog.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <exception>

namespace
{
// Sums the Fourier transform directly at each plotted frequency instead of taking an FFT, so the
// frequency grid does not depend on the response's length. `rate` must be the rate `h` was
// rendered at, or the curve shifts along the frequency axis.
magplot::Curve curveOf(const std::string& label, const std::vector<float>& h, double rate)
{
    magplot::Curve c{label, magplot::plotFrequencies(0.5 * rate), {}};
    for (double hz : c.hz)
    {
        const double w = 2.0 * M_PI * hz / rate;
        std::complex<double> sum = 0.0;
        // Sample n is turned back by w * n radians. At a quarter of the rate w is pi / 2, so
        // successive samples turn by 90 degrees each.
        for (size_t n = 0; n < h.size(); ++n)
            sum += double(h[n]) * std::polar(1.0, -w * double(n));
        // The floor keeps log10 away from zero: a complete null is drawn at -180 dB, not at minus
        // infinity.
        c.db.push_back(20.0 * std::log10(std::max(std::abs(sum), 1e-9)));
    }
    return c;
}

// Renders the response and keeps just the arrays at the 44.1 kHz index; a response without one
// adds no curve.
void addAt44(magplot::Panel& panel, const cabgen::PlannedResponse& p)
{
    const auto r = cabgen::renderResponse(p);
    for (size_t i = 0; i < r.arrays.size(); ++i)
        if (r.rateIndices[i] == CabCatalog::kRate44Index)
            panel.curves.push_back(curveOf(p.name, r.arrays[i], 44100.0));
}

// %g drops trailing zeros: 44100 gives "44.1 kHz" and 48000 gives "48 kHz".
std::string rateText(double rate)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g kHz", rate / 1000.0);
    return text;
}

// Run this once the panels are filled, because the count is written into the title as text.
void countInTitles(std::vector<magplot::Panel>& panels)
{
    for (auto& p : panels)
        p.title += " (" + std::to_string(p.curves.size()) + (p.curves.size() == 1 ? " response" : " responses") + ")";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: cabinet_plot <file.png>\n");
        return 2;
    }
    try
    {
        const auto planned = cabgen::planResponses();
        std::vector<magplot::Panel> panels = {
            {"Main collection, 44.1 kHz", {}},
            {"Kind 2 collection, 44.1 kHz", {}},
            {"Kinds 3 and 4 collections, 44.1 kHz", {}},
            {"Speaker collections: closed 4x12, SM57, 44.1 kHz", {}},
            {"Speaker collections: every G12M Greenback variant, 44.1 kHz", {}},
        };
        // The first two panels are chosen by position alone, so these counts must match the order
        // of planResponses(): indices 0 to 46 are the main collection and the kind 2 rows follow.
        const size_t mainCount = 47, kind2End = mainCount + CabCatalog::kKind2RowCount;
        for (size_t i = 0; i < planned.size(); ++i)
        {
            // The first matching test wins. Past the kind 2 rows the name decides, and a speaker
            // response that matches none of the tests is left out of the plot.
            const auto& p = planned[i];
            if (i < mainCount)
                addAt44(panels[0], p);
            else if (i < kind2End)
                addAt44(panels[1], p);
            else if (!p.name.ends_with("_Bright_Celestion") || p.name.rfind("G12H_Anni_412C", 0) == 0)
                addAt44(panels[2], p);
            else if (p.name.find("_412_C_SM57_") != std::string::npos)
                addAt44(panels[3], p);
            else if (p.name.rfind("G12M_Greenback_", 0) == 0)
                addAt44(panels[4], p);
        }
        countInTitles(panels);
        // One response at all six rates: the curves should lie on each other.
        const auto all = cabgen::renderResponse(planned[3]);
        magplot::Panel rates{"Main collection: " + planned[3].name + " at the six rates", {}};
        for (size_t i = 0; i < all.arrays.size(); ++i)
        {
            // Each array is evaluated at its own stored rate, which is what lets the curves
            // coincide on an axis in Hz.
            const double rate = CabCatalog::kStoredRates[all.rateIndices[i]].rate;
            rates.curves.push_back(curveOf(rateText(rate), all.arrays[i], rate));
        }
        // Added after countInTitles(), so this title carries no count.
        panels.push_back(rates);
        magplot::writeMagnitudePlot(argv[1], panels);
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "cabinet_plot: %s\n", e.what());
        return 1;
    }
}
