#pragma once

#include "Core/AutoBuffer.h"
#include "Spectral/VlmFFTWrapper.h"

#include <vector>

namespace vlm::mivo
{
// The analyser view's spectrum of a captured block: power in dB,
// 10 log10(|X[k]| / c)^2, of the first c = 2^floor(log2 n) samples under a
// periodic Hann window of c points, c / 2 values. Host blocks are powers of
// two, so this is the whole block; other lengths use their largest
// power-of-two head instead of writing past the transform.
class BlockSpectrum
{
public:
    // Values a capture of n samples yields.
    static int binCount(int captureLength);

    // Resizes `out` to binCount(n) and fills it. Message thread only.
    void compute(const float* capture, int n, AutoBuffer& out);

private:
    VlmFFTWrapper fft;
    std::vector<float> magnitudes;
};
} // namespace vlm::mivo
