#pragma once

#include "Core/AutoBuffer.h"
#include "ORBA/Reverb/SpringReverb/sprAllPass.h"

// The dispersion section with a block form beside the per-sample one. The
// block form runs the float copies of the coefficients on its own two
// carried inputs and outputs; the two forms never share state, so an owner
// drives a section through one of them.
class sprAllPassOrba : public sprAllPass
{
public:
    sprAllPassOrba() = default;
    sprAllPassOrba(const sprAllPassOrba&) = delete;
    sprAllPassOrba& operator=(const sprAllPassOrba&) = delete;

    // Both forms' coefficients; the state of both stays.
    void setCoeffs(double b0, double b1, double b2, double a1, double a2) override;

    // n samples through the block form; in and out may be the same buffer.
    // A block length other than the previous one starts from silence (the
    // two carried samples are zeroed). The work buffers only grow, so
    // alternating lengths allocate nothing once the longest has been seen.
    void process(const float* in, float* out, int n);
    // Makes room for blocks of up to n samples.
    void reserve(int n);
    // n samples through count sections one after another, each in its block
    // form: the same samples and carried state, to the bit, as calling
    // process on each in turn, but all sections run in one pass.
    static void processChain(sprAllPassOrba* sections, int count, float* io, int n);

    bool stateIsFinite() const;
    // Both forms' state back to zero; the coefficients stay.
    void reset();

private:
    float blockCoeffs[5] = {3.0f, 0.0f, 0.0f, 0.0f, 0.0f}; // b0, b1, b2, a1, a2
    AutoBuffer inputHistory, outputHistory;                // n + 2: two carried samples, then the block
    int lastLength = 0;
};
