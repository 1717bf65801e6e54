/*
 * Gathers long-term statistics of a stream, one half-overlapped frame at a time. A block passes
 * through the rate bridge if the rates differ, then hop by hop through the ring, and each complete
 * hop triggers one analyseFrame. That call updates the max-hold, the circular history with the
 * noise floor drawn from it, and the silent and sounding runs. The frame buffer carries its newer
 * half from one call to the next, so frames must be analysed in order.
 */
#include "Spectral/FreqResponse.h"

#include "Core/VectorOps.h"

#include <algorithm>
#include <cstring>

namespace
{
// Sum of bin magnitudes up to 11025 Hz below which a frame counts as silent.
constexpr float kSilenceLevel = 30.0f;
} // namespace

// Sizes the buffers first, since the closing reset clears them and sets the noise floor's starting
// value.
FreqResponse::FreqResponse()
{
    input.resize(2 * N);
    frame.resizeTo(N);
    fft.status_init(N, VlmFFTWrapper::kHann);
    magnitude.resizeTo(kBins);
    maxHold.resizeTo(kBins);
    for (auto& h : history)
        h.resizeTo(kBins);
    noiseFloor.resizeTo(kBins);
    reset();
}

void FreqResponse::reset()
{
    input.reset();
    vops::clear(frame.data, N);
    vops::clear(magnitude.data, kBins);
    vops::clear(maxHold.data, kBins);
    for (auto& h : history)
        vops::clear(h.data, kBins);
    // The floor can only fall from here, so a bin whose average never drops below 1 reads 1.
    vops::fill(1.0f, noiseFloor.data, kBins);
    historyIndex = 0;
    historyFull = false;
    silentRun = soundRun = 0;
    longestSound = longestSilence = 0.0f;
    frameCount = 0;
}

void FreqResponse::analyze(const float* block, int n)
{
    if (n < 1)
        return;
    if (!bridge.converts())
    {
        analyseFrames(block, n);
        return;
    }
    const int m = bridge.internalLength(n);
    analyseFrames(bridge.toInternal(block, n), m);
}

void FreqResponse::analyseFrames(const float* block, int m)
{
    // One hop at a time: the ring holds two frames, so a block of any length
    // (not only the usual small powers of two) is taken without overwriting
    // samples that are still waiting.
    for (int done = 0; done < m;)
    {
        const int chunk = std::min(m - done, static_cast<int>(hop));
        input.write(block + done, chunk);
        // Leaves fewer than one hop waiting, so the next chunk brings the ring to at most 2047 +
        // 2048 = 4095 of its 8192 samples.
        while (input.count() >= hop)
            analyseFrame();
        done += chunk;
    }
}

void FreqResponse::analyseFrame()
{
    // The new hop fills the upper half; the lower half still holds the samples moved there by the
    // previous call.
    input.read(frame.data + overlap, hop);
    fft.forward_transform(frame.data);
    fft.get_magnitude(magnitude.data, kBins);
    ++frameCount;

    const float* mag = magnitude.data;
    float* slot = history[historyIndex].data;
    for (int k = 0; k < kBins; ++k)
    {
        if (mag[k] > maxHold.data[k])
            maxHold.data[k] = mag[k];
        slot[k] = mag[k];
    }
    if (++historyIndex == kHistoryFrames)
    {
        historyIndex = 0;
        historyFull = true;
    }

    // Until every slot has been written, the zeroed ones would pull the average down, and the
    // floor could never recover from that.
    if (historyFull)
    {
        for (int k = 0; k < kBins; ++k)
        {
            float sum = 0.0f;
            for (const auto& h : history)
                sum += h.data[k];
            const float average = sum / static_cast<float>(kHistoryFrames);
            if (noiseFloor.data[k] > average)
                noiseFloor.data[k] = average;
        }
    }

    float loudness = 0.0f;
    for (int k = 0; k < N / 4; ++k)
        loudness += mag[k];
    // A loudness exactly at the threshold ends both runs.
    silentRun = loudness < kSilenceLevel ? silentRun + 1 : 0;
    soundRun = loudness > kSilenceLevel ? soundRun + 1 : 0;
    const float rate = InternalRateBridge::kInternalRate;
    // Runs are counted in hops: 22 silent frames give 22 x 2048 / 44100, about 1.02 s.
    longestSilence = std::max(longestSilence, static_cast<float>(silentRun * hop) / rate);
    longestSound = std::max(longestSound, static_cast<float>(soundRun * hop) / rate);

    std::memmove(frame.data, frame.data + hop, sizeof(float) * static_cast<size_t>(overlap));
}

void FreqResponse::getMaxFreqResponse(float* out, int n) const
{
    // With n above kBins, the rest of out is left unwritten.
    vops::copy(maxHold.data, out, std::clamp(n, 0, static_cast<int>(kBins)));
}

void FreqResponse::getNoiseFloorFreqResponse(float* out, int n) const
{
    vops::copy(noiseFloor.data, out, std::clamp(n, 0, static_cast<int>(kBins)));
}
