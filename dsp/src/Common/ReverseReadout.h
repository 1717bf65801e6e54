#pragma once

// The backward read-out of a reverse delay, shared by every reverse delay.
//
// The caller owns the line: each sample it writes the new sample, then asks
// next() for one output. A reader walks backwards from the newest sample
// towards older ones. Once it has reached or passed the meeting position
// (floor(newest - delay), the sample `delay` behind the newest), a new
// backward read starts at the newest sample and the two reads cross-fade
// over the ramp the caller hands in (ramp[m] = m / N, N values): the old one
// falls from (N - 1) / N, the new one rises from 0. After the fade the reader
// carries on two places below the last position the new read used. At a
// steady delay each reversed stretch covers the latest delay / 2 samples.
//
// "Reached or passed" compares how far each sits behind the newest sample,
// so the reader restarts even when it steps over the meeting position (odd
// distances, a delay that is not whole or is gliding), and never laps the line.
class ReverseReadout
{
public:
    // The reader back at `position` (the caller's write position), no fade
    // running: start-up and rate changes (the ramp is rebuilt with the rate).
    void restart(int position = 0);

    // One output sample. `ring` holds `length` samples, `newest` is the index
    // of the sample just written, `delay` is held to 1 .. length - 1.
    float next(const float* ring, int length, int newest, float delay, const float* ramp, int rampLength);

    bool fading() const { return isFading; }
    int readerPosition() const { return reader; }

private:
    int reader = 0;
    bool isFading = false;
    int incoming = 0; // position of the new read while fading
    int rising = 0;   // ramp index of the new read
    int falling = 0;  // ramp index of the old read
};
