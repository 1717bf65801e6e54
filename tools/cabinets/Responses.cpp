/*
 * Builds the list of responses to generate from the catalogue tables and renders each one to
 * normalised float arrays. planResponses collects unique names with their descriptions;
 * renderResponse later takes one entry at a time, voices it and samples it at the rates it needs.
 * Entries share no state once planned.
 */
#include "Responses.h"

#include "ampLib/CabCatalog.h"

#include <cmath>
#include <set>

namespace cabgen
{
namespace
{
// Makes a catalogue name usable inside a response name: "G12H-75 Creamback" becomes
// "G12H_75_Creamback".
std::string identifier(const char* text)
{
    std::string s(text);
    for (char& c : s)
        if (c == ' ' || c == '-')
            c = '_';
    return s;
}

void planRows(const CabCatalog::ResponseRow* rows, int count, bool everyRate, std::set<std::string>& seen,
              std::vector<PlannedResponse>& out)
{
    for (int i = 0; i < count; ++i)
    {
        const std::string name = rows[i].response;
        // Several rows may play the same response, as the first two main rows do. The first row
        // seen decides the closed flag and the rates; later ones are skipped.
        if (!seen.insert(name).second)
            continue;
        out.push_back({name, describeByName(name, rows[i].closed != 0), everyRate});
    }
}
} // namespace

std::string celestionResponseName(int speaker, int size, int back, int mic)
{
    using namespace CabCatalog;
    return identifier(kCelestionSpeakers[speaker]) + "_" + kCelestionSizeCodes[size] + "_" + kCelestionBackCodes[back]
           + "_" + kCelestionMicCodes[mic] + "_Bright_Celestion";
}

std::vector<PlannedResponse> planResponses()
{
    using namespace CabCatalog;
    std::vector<PlannedResponse> out;
    std::set<std::string> seen;
    // The main rows must come first: a name shared with a later collection then keeps everyRate
    // set.
    planRows(kMainRows, kMainRowCount, true, seen, out);
    planRows(kKind2Rows, kKind2RowCount, false, seen, out);
    planRows(kKind3Rows, kKind3RowCount, false, seen, out);
    planRows(kKind4Rows, kKind4RowCount, false, seen, out);
    for (int back = 0; back < kCelestionBackCount; ++back)
        for (int mic = 0; mic < kCelestionMicCount; ++mic)
            for (int speaker = 0; speaker < kCelestionSpeakerCount; ++speaker)
                for (int size = 0; size < kCelestionSizeCount; ++size)
                {
                    const std::string name = celestionResponseName(speaker, size, back, mic);
                    if (seen.insert(name).second)
                        out.push_back({name, describeCelestion(name, speaker, size, back, mic), false});
                }
    return out;
}

RenderedResponse renderResponse(const PlannedResponse& planned)
{
    using namespace CabCatalog;
    const Voicing voicing = voice(planned.description);
    RenderedResponse r;
    r.name = planned.name;
    r.summary = voicing.summary;

    // The scale comes from the 44100 Hz rendering even when other rates are stored, so it has to
    // be known before the loop. An energy of 4 gives a scale of 0.5.
    const auto reference = renderImpulse(voicing, kStoredRates[kRate44Index].rate, kLength44);
    double energy = 0.0;
    for (double v : reference)
        energy += v * v;
    const double scale = 1.0 / std::sqrt(energy);

    for (int i = 0; i < kRateCount; ++i)
    {
        // arrays and rateIndices grow together, so entry k of one belongs to entry k of the other;
        // a single-rate response ends up with just index 2.
        if (!planned.everyRate && i != kRate44Index)
            continue;
        const auto h = renderImpulse(voicing, kStoredRates[i].rate, kStoredRates[i].length);
        std::vector<float> values(h.size());
        for (size_t k = 0; k < h.size(); ++k)
            values[k] = static_cast<float>(h[k] * scale);
        r.arrays.push_back(std::move(values));
        r.rateIndices.push_back(i);
    }
    return r;
}
} // namespace cabgen
