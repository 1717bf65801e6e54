#pragma once

#include "Filters/BiquadDesign.h"
#include "Filters/FiltBiquad.h"

// Coefficients designed on the message thread are published as plain values
// (inside a RealtimeHandover) and loaded into the audio thread's own filters
// at the start of a block; the filters keep their state across the change.
inline void loadCoeffs(FiltBiquad& filter, const BiquadCoeffs& c)
{
    filter.setCoeffs(c.b0, c.b1, c.b2, c.a1, c.a2);
}

// Remembers which published design the audio thread's filters hold.
struct AppliedDesign
{
    unsigned generation = ~0u;
    // True (once) when `published` is newer than what the filters hold.
    bool needs(unsigned published)
    {
        if (published == generation)
            return false;
        generation = published;
        return true;
    }
};
