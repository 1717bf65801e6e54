// Prints how closely the block follows each type's network at every rate: the
// worst shape error on the knob grid (rms and at any single frequency),
// between grid points, and the largest fall where the network rises as a knob
// turns up, each with where it occurs.
//
//   tonestack-measure [type name]   (all types when none is given)
#include "TonestackAccuracy.h"
#include "TonestackBlockResponse.h"
#include "TonestackFit.h"
#include "TonestackVoicings.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
std::string at(const tonegen::KnobSetting& s)
{
    char text[48];
    std::snprintf(text, sizeof text, "(%.3g %.3g %.3g)", s.bass, s.mid, s.treble);
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 2)
    {
        std::fprintf(stderr, "usage: tonestack-measure [type name]\n");
        return 2;
    }
    bool found = false;
    std::printf("%-10s %5s  %-29s  %-34s  %-29s  %s\n", "type", "rate", "grid rms dB", "grid peak dB", "between rms dB",
                "fall dB");
    for (int type = 0; type < tonegen::kTonestackTypes; ++type)
    {
        const tonegen::Voicing& v = tonegen::voicings()[size_t(type)];
        if (argc == 2 && std::strcmp(argv[1], v.name) != 0)
            continue;
        found = true;
        const tonegen::NetworkReference network(v);
        for (double rate : tonegen::kRateHz)
        {
            const tonegen::Accuracy a = tonegen::measureAccuracy(network, tonegen::TonestackBlockResponse(type, rate));
            std::printf("%-10s %5.0f  %5.2f %-23s  %5.2f %-19s %5.0f Hz  %5.2f %-23s  %5.2f %s %.0f Hz\n", v.name, rate,
                        a.gridRms.db, at(a.gridRms.at).c_str(), a.gridPeak.db, at(a.gridPeak.at).c_str(), a.gridPeak.hz,
                        a.betweenRms.db, at(a.betweenRms.at).c_str(), a.fall.db, at(a.fall.at).c_str(), a.fall.hz);
        }
    }
    if (!found)
    {
        std::fprintf(stderr, "tonestack-measure: no type named %s\n", argv[1]);
        return 2;
    }
    std::printf("settings are (bass mid treble); shapes over 80 Hz to 5 kHz with the mean level removed\n");
    return 0;
}
