/*
 * Supplies a cabinet FIR with converted taps, made ahead by prepare or on the spot by load.
 * prepare stores the source pointer, rate and length beside its result, and load adopts that
 * result when all three match its own arguments.
 */
#include "ampLib/CabResponseLoader.h"

#include "ampLib/CabCatalog.h"

#include <cstring>
#include <utility>

void CabResponseLoader::prepare(const RealtimeFir& fir, const float* source, float rate, int length)
{
    preparedKey = {source, rate, length};
    CabResponseConverter::Result converted;
    preparedRefused = !converter.convert(source, CabCatalog::kLength44, rate, length, converted);
    if (preparedRefused)
        prepared = RealtimeFir::Prepared{};
    else
        fir.prepareOwned(std::move(converted.taps), converted.levelCorrection, -1, prepared);
}

// A recorded refusal counts as a match too, so load can return false without running the same
// conversion again.
bool CabResponseLoader::preparedFor(const float* source, float rate, int length) const
{
    // The rate compared by its bits: the conversion is a function of them.
    return (preparedRefused || !prepared.empty()) && preparedKey.source == source &&
           std::memcmp(&preparedKey.rate, &rate, sizeof rate) == 0 && preparedKey.length == length;
}

bool CabResponseLoader::load(RealtimeFir& fir, const float* source, float rate, int length)
{
    if (preparedFor(source, rate, length))
    {
        // Copied before the flag is cleared, since the return value still needs it.
        const bool refused = preparedRefused;
        preparedRefused = false;
        fir.adopt(prepared);
        return !refused;
    }
    CabResponseConverter::Result converted;
    if (!converter.convert(source, CabCatalog::kLength44, rate, length, converted))
        return false;
    fir.useOwned(std::move(converted.taps), converted.levelCorrection);
    return true;
}
