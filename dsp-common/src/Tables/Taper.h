#pragma once

#include "Filters/FiltOnePole.h"

// A knob law with a smoothed gain: the knob picks a target gain through one
// of a few fixed polynomials, and the applied gain glides toward it by 0.2 %
// of the difference per sample (about 11 ms to 95 % at 44.1 kHz).
//
// Types: 1, 4 and 5 are their own polynomials (evaluated in double), 6 is
// linear, every other type the audio taper
// 0.37623838 k + 0.31467932 k^2 + 0.16335705 k^3 + 0.1445363 k^4 (in float).
class Taper
{
public:
    void setType(int t) { type = t; }
    // The knob is clamped to 0..1 (NaN counts as 0).
    void setKnob(float k);
    // A target of the caller's own law (a knob scaled past 1, for one).
    void setTarget(float gain) { target = gain; }
    // Per sample: current = 0.998 current + 0.002 target; out = in x current.
    // in and out may be the same buffer.
    void process(const float* in, float* out, int n);
    // blocker.DCBlockProcess(in, out, n) then process(out, out, n), in one
    // pass (the two recursions overlap): the same samples to the bit.
    void processAfterBlocker(FiltOnePole& blocker, const float* in, float* out, int n);
    // a.processAfterBlocker(blockerA, inA, outA, n) and the same for b, in one
    // pass (the four recursions overlap): the same samples to the bit. Each
    // side may run in place.
    static void processAfterBlockerPair(Taper& a, Taper& b, FiltOnePole& blockerA, FiltOnePole& blockerB,
                                        const float* inA, const float* inB, float* outA, float* outB, int n);

    float targetGain() const { return target; }
    float currentGain() const { return current; }

private:
    float target = 0.0f;
    float current = 0.0f;
    int type = 0;
};

// The audio taper: the program's common knob-to-gain and knob-to-frequency law.
float audioTaper(float k);
// The polynomial of a taper type at k (k taken as given).
float taperGain(int type, float k);
