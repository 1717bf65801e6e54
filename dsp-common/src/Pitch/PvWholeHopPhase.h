#pragma once

#include "Core/AutoBuffer.h"

// The phase step of a vocoder whose synthesis hop is a whole multiple m of
// its analysis hop (m = 1: no shift; m = 2: an octave up), without angles.
//
// The per-bin step adds m x (measured phase advance); the measured advance
// differs from (current - previous analysis phase) only by whole turns, and m
// whole turns are still whole turns. So while m holds, each synthesis phase
// stays the analysis phase times m plus an offset fixed when m began, and the
// synthesis bin is |A| x (unit analysis vector)^m x (unit offset vector):
// square roots, divisions and products instead of atan2, unwrapping and
// sin/cos. Bin 0 (DC and Nyquist packed) keeps phase 0, as the angle path does.
class PvWholeHopPhase
{
public:
    explicit PvWholeHopPhase(int bins);

    // Starts multiple m (1 or 2) from the angle path's state: the synthesis
    // phases and the analysis phases of the frame before the current one.
    void begin(int m, const float* synthesisPhase, const float* previousPhase);
    // Hands the state back to the angle path: the previous frame's analysis
    // phases and the synthesis phases reached after it.
    void end(float* previousPhase, float* synthesisPhase);
    int multiple() const { return m; }
    bool running() const { return m != 0; }
    void stop() { m = 0; }

    // The analysis frame's unit vectors from its packed spectrum (twice the
    // DFT) and its magnitudes in DFT units.
    void takeFrame(const float* re, const float* im, const float* magnitude);
    // The packed synthesis spectrum of magnitudes `magnitude` (DFT units).
    void synthesise(const float* magnitude, float* re, float* im) const;

private:
    int bins;
    int m = 0;
    AutoBuffer unitRe, unitIm; // the last analysis frame, |X| = 1
    AutoBuffer turnRe, turnIm; // the offset as a unit vector
    AutoBuffer offset;         // the offset in radians, for the hand-back
};
