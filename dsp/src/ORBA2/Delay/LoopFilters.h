#pragma once

#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"

// What a tape or drum loop does to each repeat on its way back to the record
// head: a one-pole low-pass and high-pass, then a few peaks and shelves.
// Run one sample at a time, since the loop feeds back every sample.
class LoopFilters
{
public:
    // The tape loop: the owner's corners, a gentle low shelf cut, a deep notch
    // of the top octave and a broad lift around 1.3 kHz.
    void designTape(float lowPassHz, float highPassHz);
    // The drum loop: 1500 Hz, 100 Hz and a small lift at 800 Hz.
    void designDrum();
    // The low-pass alone (a wear control moves it).
    void setLowPass(float hz) { lowPass.setLPF(hz); }

    float process(float x)
    {
        x = highPass.highPassTick(lowPass.lowPassTick(x));
        for (int k = 0; k < used; ++k)
            x = sections[k].tick(x);
        return x;
    }
    void reset();
    bool stateIsFinite() const;

private:
    static constexpr int kMostSections = 3;

    FiltOnePole lowPass;
    FiltOnePole highPass;
    FiltBiquad sections[kMostSections];
    int used = 0;
};
