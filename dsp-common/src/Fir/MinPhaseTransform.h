#pragma once

// Minimum-phase transform of an FIR kernel by the real-cepstrum method.
//
// The kernel is zero-padded to a power of two of at least lenMult x kernelLen
// points (finer frequency sampling keeps cepstral aliasing small), its log
// magnitude is taken to the cepstrum, folded onto positive quefrencies and
// brought back through the complex exponential. The result replaces the
// kernel in place, keeps its magnitude response and gain, and puts its
// energy at the start. Runs off the audio thread (allocates and plans).
namespace fir
{
void calcMinPhaseTransform(double* kernel, int kernelLen, int lenMult = 2);

// Power-of-two transform length used for a kernel of kernelLen taps.
int minPhaseTransformLength(int kernelLen, int lenMult);
} // namespace fir
