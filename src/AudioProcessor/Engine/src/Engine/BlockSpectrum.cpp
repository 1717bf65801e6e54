/*
 * Turns a captured block into dB values, using the largest power of two that fits the capture as
 * transform length.
 */
#include "Engine/BlockSpectrum.h"

#include <cmath>

namespace vlm::mivo
{
namespace
{
int transformLength(int captureLength)
{
    // For 1000 samples c doubles until it passes 500, giving 512; for 512 it passes 256 and gives
    // 512 itself.
    int c = 1;
    while (c <= captureLength / 2)
        c *= 2;
    return captureLength >= 2 ? c : 0;
}
} // namespace

int BlockSpectrum::binCount(int captureLength)
{
    return transformLength(captureLength) / 2;
}

void BlockSpectrum::compute(const float* capture, int n, AutoBuffer& out)
{
    const int c = transformLength(n);
    const int half = c / 2;
    float* values = out.resizeTo(half);
    if (half == 0)
        return;
    // The transform and its magnitude buffer are set up again only when the length changes.
    if (fft.size() != c)
    {
        fft.status_init(c, VlmFFTWrapper::kHann);
        magnitudes.assign(static_cast<size_t>(half), 0.0f);
    }
    fft.forward_transform(capture);
    fft.get_magnitude(magnitudes.data(), half);
    const float scale = 1.0f / static_cast<float>(c);
    for (int k = 0; k < half; ++k)
    {
        const float amplitude = magnitudes[static_cast<size_t>(k)] * scale;
        values[k] = 10.0f * std::log10(amplitude * amplitude); // silence gives -inf
    }
}
} // namespace vlm::mivo
