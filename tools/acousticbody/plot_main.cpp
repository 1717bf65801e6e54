// Draws the magnitudes of the acoustic body responses (each at the gain its
// model plays it at) into the PNG file given: one panel per set, one for the
// acoustic amplifier's body. For reviewers; the build does not run it.
#include "Amp/ampAcoustic/AcousticBodies.h"
#include "BodyCatalog.h"
#include "MagnitudePlot.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <exception>

namespace
{
using namespace bodycatalog;

magplot::Curve curveOf(const std::string& label, const std::vector<double>& h, double gain)
{
    magplot::Curve c;
    c.label = label;
    c.hz = magplot::plotFrequencies();
    for (double hz : c.hz)
    {
        std::complex<double> sum = 0.0;
        const double w = 2.0 * M_PI * hz / kRate;
        for (size_t n = 0; n < h.size(); ++n)
            sum += h[n] * std::polar(1.0, -w * static_cast<double>(n));
        c.db.push_back(20.0 * std::log10(std::max(gain * std::abs(sum), 1e-6)));
    }
    return c;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: acoustic_body_plot <file.png>\n");
        return 1;
    }
    std::vector<magplot::Panel> panels;
    for (int s = 0; s < 6; ++s)
    {
        magplot::Panel p;
        p.title = std::string(kSets[s].setName) + ", 44100 Hz, wet path";
        for (int t = 0; t < acousticbody::kTypeCount; ++t)
        {
            const BodyVoicing& v = kSets[s].voicings[t];
            p.curves.push_back(curveOf(std::string(v.stem) + kSets[s].suffix,
                                       scaledBody(v, s % 3, acousticbody::kBodyTaps, kSets[s].gains[t]),
                                       kSets[s].gains[t]));
        }
        panels.push_back(p);
    }
    magplot::Panel martin;
    martin.title = "acMartinD18, 44100 Hz, wet path";
    martin.curves.push_back(curveOf("acMartinD18",
                                    scaledBody(kMartin, 0, acousticbody::kMartinTaps, acousticbody::kMartinBodyGain),
                                    acousticbody::kMartinBodyGain));
    panels.push_back(martin);
    try
    {
        magplot::writeMagnitudePlot(argv[1], panels);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
