#pragma once

#include "Filters/FiltBiquad.h"

// The voicing of the echoes of several delays: a high-pass and three peaks in
// series, run in place over a wet or output signal. A model whose voicing
// differs in the first or last section sets its own there after design().
class VoiceChain
{
public:
    // Designs the four sections for LibCommon::sampleRate.
    void design();
    // The DM3's variant: a 100 Hz high-pass (Q 1) first and a 4 kHz low-pass (Q 1) last.
    void designDm3();
    // Section i (0..3), for a model that replaces one.
    FiltBiquad& section(int i) { return sections[i]; }
    void process(float* signal, int n);
    void reset();
    // For clearBrokenStates: an effect whose voicing carries on across a power cycle.
    bool stateIsFinite() const;

    static constexpr int kSections = 4;

private:
    FiltBiquad sections[kSections];
};
