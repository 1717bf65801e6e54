#pragma once

#include "Core/RealtimeHandover.h"
#include "Filters/BiquadDesign.h"
#include "Filters/FiltBiquad.h"

// Coefficients designed on the message thread are published as plain values
// (a design record with a `generation` counter, inside a RealtimeHandover)
// and loaded into the audio thread's own filters at the start of a block; the
// filters keep their state across the change.

// Message thread: publishes the current design changed by `change`.
template <typename Design, typename Change>
void publishDesign(RealtimeHandover<Design>& handover, Change&& change)
{
    handover.update([&](Design& next, const Design& current) {
        next = current;
        change(next);
        next.generation = current.generation + 1;
    });
}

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
