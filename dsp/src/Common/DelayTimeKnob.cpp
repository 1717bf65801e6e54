/*
 * Converts delay times between seconds, note values, samples and display text at the current
 * LibCommon::sampleRate, so stored results go stale when the rate changes.
 */
#include "Common/DelayTimeKnob.h"

#include "Core/LibCommon.h"
#include "Core/StringFormat.h"

#include <algorithm>

namespace delaytime
{
float freeSamples(double seconds)
{
    return static_cast<float>(static_cast<double>(LibCommon::sampleRate) * seconds);
}

float noteSamples(DelayBPM& notes, float x, float bpm)
{
    return notes.getBPMTime(x, bpm) * LibCommon::sampleRate;
}

float held(float samples, float longest)
{
    // The negated comparison also catches NaN, which becomes 1.
    if (!(samples > 1.0f))
        return 1.0f;
    return std::min(samples, longest);
}

std::wstring millisecondsText(float samples)
{
    return wstringWithFormat(L"%1.0fms", static_cast<double>(samples / LibCommon::sampleRate * 1000.0f));
}
} // namespace delaytime
