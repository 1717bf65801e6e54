/*
 * Turns a knob position into a delay and its text, both drawn from freeMs in free time and from
 * the note table when synced.
 */
#include "Common/EchoTimeKnob.h"

#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "Tables/Taper.h"

double EchoTimeKnob::freeMs(float x) const
{
    return (static_cast<double>(audioTaper(x)) * span + shortest) * 1000.0;
}

float EchoTimeKnob::targetSamples(bool freeTime, float x, float bpm)
{
    const float rate = LibCommon::sampleRate;
    if (freeTime)
        return static_cast<float>(static_cast<double>(rate) * freeMs(x) * 0.001);
    return notes.getBPMTime(x, bpm) * rate;
}

std::wstring EchoTimeKnob::text(bool freeTime, float x) const
{
    if (!freeTime)
        return notes.getBPMName(x);
    // The ceiling alters the text alone; targetSamples still uses the full time. A ceiling of 0
    // turns the substitution off.
    const double ms = freeMs(x);
    return wstringWithFormat(L"%1.0fms", ceiling > 0.0 && ms > ceiling ? 600.0 : ms);
}
