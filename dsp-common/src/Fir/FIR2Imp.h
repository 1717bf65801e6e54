#pragma once

// Linear-phase FIR design by frequency sampling with a Hamming window.
class FIR2Imp
{
public:
    // Designs L taps from `points` pairs (freq[i], mag[i]): frequencies
    // normalised to Nyquist = 1 in non-decreasing order (the first is taken
    // as 0 and the last as 1), magnitudes as linear gains; points >= 2.
    // The result is delayed by (L - 1) / 2 samples. Runs off the audio
    // thread: it allocates and plans its transform.
    static void CreatFIR(int points, const float* freq, const float* mag, int L, float* out);

    // Grid points of the sampled magnitude for a filter of L taps.
    static int gridSize(int L);
};
