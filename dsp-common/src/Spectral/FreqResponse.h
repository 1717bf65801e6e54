#pragma once

#include "Core/AutoBuffer.h"
#include "Spectral/InternalRateBridge.h"
#include "Spectral/SampleRing.h"
#include "Spectral/VlmFFTWrapper.h"

#include <cstdint>

// Long-term spectrum of a signal at 44100 Hz: 4096-point Hann frames every
// 2048 samples; per bin the largest magnitude seen (max-hold) and the lowest
// 25-frame average seen (noise floor), and the longest runs of silent and of
// sounding frames. Magnitudes are in DFT units of the windowed frame (a
// full-scale sine at a bin centre reads N/4 = 1024).
class FreqResponse
{
public:
    static constexpr int kFrameSize = 4096;
    static constexpr int kBins = kFrameSize / 2;
    static constexpr int kHistoryFrames = 25;

    FreqResponse();
    FreqResponse(const FreqResponse&) = delete;
    FreqResponse& operator=(const FreqResponse&) = delete;

    void setSampleRate(float hostRate) { bridge.setHostRate(hostRate); }
    float getSampleRate() const { return bridge.getHostRate(); }
    void reset();

    // Feeds n host-rate samples, of any block length.
    void analyze(const float* block, int n);

    void getMaxFreqResponse(float* out, int n) const;
    void getNoiseFloorFreqResponse(float* out, int n) const;
    float getMaxSilenceTime() const { return longestSilence; }
    float getMaxNonSilenceTime() const { return longestSound; }

    int framesAnalysed() const { return frameCount; }

private:
    void analyseFrames(const float* block, int m);
    void analyseFrame();

    const int32_t N = kFrameSize;
    const int32_t overlap = kFrameSize / 2;
    const int32_t hop = kFrameSize / 2;
    SampleRing input;
    AutoBuffer frame;
    InternalRateBridge bridge;
    VlmFFTWrapper fft;
    AutoBuffer magnitude;
    AutoBuffer maxHold;
    AutoBuffer history[kHistoryFrames];
    AutoBuffer noiseFloor;
    bool historyFull = false;
    int32_t historyIndex = 0;
    int32_t silentRun = 0;
    int32_t soundRun = 0;
    float longestSound = 0.0f;
    float longestSilence = 0.0f;
    int32_t frameCount = 0;
};
