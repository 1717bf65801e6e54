/*
 * Streams an FIR by laying the carried inputs and the new block end to end in scratch, which is
 * also what lets out share memory with in; SetFIRLength must precede SetFIRCoef, which copies L
 * floats.
 */
#include "Fir/ProcessFIR.h"

#include "Core/VectorOps.h"
#include "Fir/DirectFormFir.h"

#include <new>

void ProcessFIR::SetFIRLength(int length)
{
    if (length < 1)
        throw std::bad_alloc();
    L = length;
    coefficients.resizeTo(L);
    history.resizeTo(L - 1);
    vops::clear(history.data, L - 1);
}

void ProcessFIR::SetFIRCoef(const float* c)
{
    vops::copy(c, coefficients.data, L);
}

void ProcessFIR::Process(const float* in, float* out, int n)
{
    if (n < 1 || L < 1)
        return;
    const int needed = n + L - 1;
    float* x = scratch.growTo(needed); // grows only, so returning block lengths allocate nothing
    vops::copy(history.data, x, L - 1);
    vops::copy(in, x + L - 1, n);

    // out[k] = sum_j h[j] x[k - j], each sum in tap order.
    fir::directForm(x + L - 1, coefficients.data, L, out, n);

    // A block shorter than L - 1 keeps some older inputs too: L = 4 and n = 2 save x[2..4], one
    // old and two new.
    vops::copy(x + n, history.data, L - 1);
}

bool ProcessFIR::stateIsFinite() const
{
    return L < 2 || vops::allFinite(history.data, L - 1);
}

void ProcessFIR::reset()
{
    if (L > 1)
        vops::clear(history.data, L - 1);
}
