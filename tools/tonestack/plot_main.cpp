// Draws a tonestack type's network against what the block plays from the
// generated tables, for reviewing the fit by eye.
//
//   tonestack_plot <file.png> [type name, default Bassman59]
#include "MagnitudePlot.h"
#include "TonestackBlockResponse.h"
#include "TonestackTableWriter.h"
#include "TonestackVoicings.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace
{
// Knob positions from 0 to 1. The brace lists in main rely on the order bass, mid, treble.
struct Knobs
{
    double bass, mid, treble;
};

std::string knobText(const Knobs& k)
{
    char text[64];
    std::snprintf(text, sizeof text, "b %g m %g t %g", k.bass, k.mid, k.treble);
    return text;
}

// The %g format drops trailing zeros: 44100 gives "44.1 kHz" and 48000 gives "48 kHz".
std::string rateText(double rate)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g kHz", rate / 1000.0);
    return text;
}

// The network has no sample rate, so its curve takes the default frequency range, unlike
// blockCurve.
magplot::Curve networkCurve(const tonegen::Voicing& v, const Knobs& k, int colour)
{
    const tonegen::ToneNetwork net = tonegen::buildNetwork(v, k.bass, k.mid, k.treble);
    magplot::Curve c{knobText(k) + " network", magplot::plotFrequencies(), {}, colour};
    for (double hz : c.hz)
        c.db.push_back(20.0 * std::log10(std::abs(net.response(hz))));
    return c;
}

magplot::Curve blockCurve(int type, double rate, const Knobs& k, int colour, const std::string& label)
{
    // Half the rate is the highest frequency a digital filter can represent, 22050 Hz at 44.1 kHz,
    // so that is the limit passed here.
    magplot::Curve c{label, magplot::plotFrequencies(0.5 * rate), {}, colour, true};
    // Evaluated at c.hz itself, so that hz and db pair up by index.
    c.db = tonegen::TonestackBlockResponse(type, rate).levelsDb(k.bass, k.mid, k.treble, c.hz);
    return c;
}

// Network (solid) against the block at 44.1 kHz (dashed), one colour per setting.
magplot::Panel settingsPanel(int type, const std::string& title, const std::vector<Knobs>& settings)
{
    const tonegen::Voicing& v = tonegen::voicings()[size_t(type)];
    magplot::Panel panel{std::string(v.name) + ", 44.1 kHz: " + title, {}, 5.0, -45.0};
    for (size_t i = 0; i < settings.size(); ++i)
    {
        // Both curves take the setting's index as their colour, which is what ties a dashed curve
        // to its solid one.
        panel.curves.push_back(networkCurve(v, settings[i], int(i)));
        panel.curves.push_back(blockCurve(type, 44100.0, settings[i], int(i), knobText(settings[i]) + " block"));
    }
    return panel;
}

// Draws one setting's network once and the block at each rate, to show how far the result depends
// on the rate. The loop follows kRateHz, but the "six" in the title is fixed text and has to be
// kept in step by hand.
magplot::Panel ratesPanel(int type, const Knobs& k)
{
    const tonegen::Voicing& v = tonegen::voicings()[size_t(type)];
    magplot::Panel panel{std::string(v.name) + ": " + knobText(k) + " at the six rates", {}, 5.0, -45.0};
    // Colour 9 keeps the network apart from the block curves, which use 0 to 5 for six rates.
    panel.curves.push_back(networkCurve(v, k, 9));
    for (size_t r = 0; r < tonegen::kRateHz.size(); ++r)
        panel.curves.push_back(
            blockCurve(type, tonegen::kRateHz[r], k, int(r), "block " + rateText(tonegen::kRateHz[r])));
    return panel;
}

// The match is exact and case-sensitive, with -1 for an unknown name. The index found selects both
// the voicing and the block's table row, so the two must list the types in the same order.
int typeNamed(const char* name)
{
    for (int t = 0; t < tonegen::kTonestackTypes; ++t)
        if (std::strcmp(tonegen::voicings()[size_t(t)].name, name) == 0)
            return t;
    return -1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::fprintf(stderr, "usage: tonestack_plot <file.png> [type name]\n");
        return 2;
    }
    const int type = typeNamed(argc == 3 ? argv[2] : "Bassman59");
    if (type < 0)
    {
        std::fprintf(stderr, "tonestack_plot: no type named %s\n", argv[2]);
        return 2;
    }
    // Computing the curves and writing the file both happen inside the try, so an exception from
    // either ends with status 1, while bad arguments end with 2.
    try
    {
        // Grid points lie at multiples of 0.25, so 0.125 is half-way through the first step, where
        // the block has to blend neighbours. 0.9375 / 0.25 = 3.75 is three quarters through the
        // last step.
        const std::vector<magplot::Panel> panels = {
            settingsPanel(type, "bass (mid 0.5, treble 0.5)",
                          {{0, 0.5, 0.5}, {0.125, 0.5, 0.5}, {0.5, 0.5, 0.5}, {1, 0.5, 0.5}}),
            settingsPanel(type, "mid (bass 0.5, treble 0.5)",
                          {{0.5, 0, 0.5}, {0.5, 0.125, 0.5}, {0.5, 0.5, 0.5}, {0.5, 1, 0.5}}),
            settingsPanel(type, "treble (bass 0.5, mid 0.5)",
                          {{0.5, 0.5, 0}, {0.5, 0.5, 0.125}, {0.5, 0.5, 0.5}, {0.5, 0.5, 1}}),
            settingsPanel(
                type, "between grid points",
                {{0.125, 0.125, 0.875}, {0.375, 0.625, 0.125}, {0.875, 0.375, 0.625}, {0.0625, 0.9375, 0.3125}}),
            settingsPanel(type, "mid at 0", {{0.5, 0, 0.5}, {0.5, 0, 1}, {0, 0, 0.5}, {1, 0, 1}}),
            ratesPanel(type, {0.125, 0.125, 0.875}),
        };
        magplot::writeMagnitudePlot(argv[1], panels);
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "tonestack_plot: %s\n", e.what());
        return 1;
    }
}
