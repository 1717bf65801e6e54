/*
 * Answers whether a rate is in the fixed list and turns a device rate into the engine's
 * whole-number rate; the second does not consult the list.
 */
#include "Processor/SampleRateChoice.h"

#include <array>

namespace vlm::processor
{
namespace
{
constexpr std::array<int, 5> kListedRates = {32000, 44100, 48000, 88200, 96000};
constexpr int kFallbackRate = 44100;
} // namespace

bool isListedSampleRate(int rate)
{
    for (const int listed : kListedRates)
        if (rate == listed)
            return true;
    return false;
}

int engineSampleRateFor(double deviceRate)
{
    // The negated comparison also catches NaN. Above the largest int the cast below would be
    // undefined.
    if (!(deviceRate >= 1.0) || deviceRate > 2147483647.0)
        return kFallbackRate;
    return static_cast<int>(deviceRate);
}
} // namespace vlm::processor
