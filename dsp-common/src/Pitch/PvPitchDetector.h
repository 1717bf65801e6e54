#pragma once

#include "Core/AutoBuffer.h"
#include "Spectral/InternalRateBridge.h"
#include "Spectral/SampleRing.h"
#include "Spectral/VlmFFTWrapper.h"

#include <cstdint>

// Pitch of a monophonic guitar signal, reported as the frequency of the
// nearest equal-tempered note. A new pitch is taken only at note onsets
// (spectral flux) whose autocorrelation shows a clear period, after three
// consecutive analyses agree. 2048-point frames every 128 samples at 44100 Hz.
class PvPitchDetector
{
public:
    static constexpr int kFrameSize = 2048;
    static constexpr int kHop = 128;

    PvPitchDetector();
    PvPitchDetector(const PvPitchDetector&) = delete;
    PvPitchDetector& operator=(const PvPitchDetector&) = delete;

    // Peak threshold = (1 - s) x 3 + 0.5.
    void setSensitivity(float s) { peakThreshold = (1.0f - s) * 3.0f + 0.5f; }
    float getPeakThreshold() const { return peakThreshold; }
    void setSampleRate(float hostRate) { bridge.setHostRate(hostRate); }
    float getSampleRate() const { return bridge.getHostRate(); }
    void reset();

    void detect_process(const float* block, int n);
    void core_process(const float* block, int n);
    // New candidate from a normalised autocorrelation (lags 0..1023).
    float CurrentFreqAnalysis(const float* r, float previousCandidate);
    void updateTargetFreq(float hz) { detectedFrequency = hz; }
    float getDetectedPitchFreq() const { return detectedFrequency; }
    static float estimate_cent_diff(float f1, float f2);

    float autocorrelationPeak() const { return acfPeak; }
    float lastFlux() const { return flux; }

private:
    void analyseHop();

    static constexpr int kHistory = 3;
    const int32_t N = kFrameSize;
    const int32_t overlap = kFrameSize - kHop;
    SampleRing input;
    AutoBuffer frame;
    InternalRateBridge bridge;
    int32_t previousBlockSize = 0;
    int32_t currentBlockSize = 0;
    float detectedFrequency = 0.0f;
    float peakThreshold = 2.0f;
    VlmFFTWrapper fft;
    AutoBuffer magnitudeA, magnitudeB;
    int32_t magnitudeSelector = 0;
    float flux = 0.0f;
    AutoBuffer acf;
    float acfPeak = 0.0f;
    float lastCandidate = 0.0f;
    float history[kHistory] = {};
    int32_t historyIndex = 0;
    float heldFrequency = 0.0f;
};
