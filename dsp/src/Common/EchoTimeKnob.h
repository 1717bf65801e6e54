#pragma once

#include "Tempo/DelayBPM.h"

#include <string>

// The time knob of the analog and tape echoes: in free time a span of
// milliseconds along the audio taper, otherwise the note division the knob
// picks, at the tempo.
class EchoTimeKnob
{
public:
    // Free time: (a(x) spanSeconds + shortestSeconds) s, formed in double. A
    // positive `shownAs600Above` makes texts above it read 600 ms.
    EchoTimeKnob(double shortestSeconds, double spanSeconds, double shownAs600Above = 0.0)
        : shortest(shortestSeconds), span(spanSeconds), ceiling(shownAs600Above)
    {
    }

    double freeMs(float x) const;
    // The delay in samples at LibCommon::sampleRate.
    float targetSamples(bool freeTime, float x, float bpm);
    // "%1.0fms" in free time, the division's name when synced.
    std::wstring text(bool freeTime, float x) const;

private:
    double shortest;
    double span;
    double ceiling;
    DelayBPM notes;
};
