#pragma once

#include "Filters/FiltBiquad.h"

// The bright voicing after a preamp's gain knob: a 3.5 dB lift above about
// 3 kHz when bright is on, the same cut when it is off. Each shelf keeps its
// own state; only the one selected runs.
struct PreampBrightShelves
{
    FiltBiquad up, down;

    void design()
    {
        up.setHS(3.5f, 3184.0f, 2.0f);
        down.setHS(-3.5f, 3184.0f, 2.0f);
    }
    FiltBiquad& selected(bool on) { return on ? up : down; }
    void process(bool on, float* out, int n) { selected(on).process(out, out, n); }
    // process() of two channels' shelves side by side, then each channel's
    // DC blocker, in one pass.
    static void processPairThenBlockers(PreampBrightShelves& left, bool onL, PreampBrightShelves& right, bool onR,
                                        FiltOnePole& blockerL, FiltOnePole& blockerR, float* outL, float* outR, int n)
    {
        FiltBiquad* const l[1] = {&left.selected(onL)};
        FiltBiquad* const r[1] = {&right.selected(onR)};
        FiltBiquad::processCascadeBeforeBlockerPair(l, r, 1, blockerL, blockerR, outL, outR, outL, outR, n);
    }
    void reset()
    {
        up.reset();
        down.reset();
    }
};
