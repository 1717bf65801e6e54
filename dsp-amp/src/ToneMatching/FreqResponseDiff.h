#pragma once

#include "Core/AutoBuffer.h"
#include "Core/LatestSnapshot.h"
#include "Spectral/VlmFFTWrapper.h"

#include <array>
#include <atomic>
#include <cstdint>

// The analysis engine of tone matching: measures the long-term magnitude
// spectrum of a source (the player's rig) and of a target (a reference
// recording), and designs a 2048-tap minimum-phase FIR whose response is
// target / source, its level set over the guitar band.
//
// Magnitude scale: a raw bin magnitude is twice the plain DFT of the
// Hamming-windowed frame (bin 0 packs 0 Hz and Nyquist); what the getters
// export and the setters take is divided by the window sum, so a sine of
// amplitude A centred on a bin reads A there.
//
// Threads: process() runs on the audio thread and owns the capture (buffer,
// transforms, max-hold); everything else runs on the message thread and owns
// the spectra and the design. A clear asked for on the message thread is
// done by the audio thread before its next samples; a freeze takes the
// max-hold the audio thread last published. Neither side waits for the other.
class FreqResponseDiff
{
public:
    enum ModeIndex : int32_t
    {
        Idle = 0,
        CaptureSource = 1,
        FreezeSource = 2,
        CaptureTarget = 3,
        FreezeTarget = 4,
        Compute = 5,
    };

    static constexpr int kFftLength = 4096;
    static constexpr int kBins = kFftLength / 2;
    static constexpr int kFrames = 8;
    static constexpr int kCaptureLength = kFrames * kFftLength;
    static constexpr int kTaps = 2048;

    FreqResponseDiff();

    // Message thread: stores m and acts on it (clear, freeze or design).
    void SetMode(ModeIndex m);
    ModeIndex mode() const { return currentMode; }
    // Message thread: the capture starts again (partial buffer and max-hold
    // dropped); source, target, difference and coefficients stay.
    void ResetBuf();
    // Message thread: designs the coefficients unless already designed.
    void CalculateAllFilt();
    void SetSampleRate(float rate) { rate_ = rate; }
    bool computed() const { return isComputed; }

    // Audio thread: appends n samples; analyses each time the buffer fills.
    void process(const float* x, int n);
    // Audio thread's view, for tests: samples waiting in the capture buffer.
    int filled() const { return fill; }

    // Message thread: 2048 values each.
    void GetCoefs(float* out) const;
    void GetSourceMag(float* out) const { exportScaled(source, out); }
    void GetTargetMag(float* out) const { exportScaled(target, out); }
    void GetDiffMag(float* out) const { exportScaled(difference, out); }
    void SetSourceMag(const float* in) { importScaled(in, source); }
    void SetTargetMag(const float* in) { importScaled(in, target); }

    float windowSum() const { return sumOfWindow; }
    // The bins over which the level is normalised, for `rate`.
    struct Band
    {
        int first, last;
    };
    static Band normalisationBand(float rate);

private:
    using Spectrum = std::array<float, kBins>;
    struct MaxHold
    {
        Spectrum bins{};
        uint32_t clear = 0; // the clear it was measured after
    };

    void exportScaled(const Spectrum& from, float* out) const;
    void importScaled(const float* in, Spectrum& to) const;
    void freezeInto(Spectrum& to);
    // Audio thread.
    void resetCapture();
    void analyse();

    // Message thread.
    Spectrum coefficients{};
    float rate_ = 44100.0f;
    ModeIndex currentMode = Idle;
    Spectrum source{}, target{}, difference{};
    bool isComputed = false;
    float sumOfWindow = 0.0f;
    std::atomic<uint32_t> clearsAsked{0};

    // Audio thread.
    VlmFFTWrapper fft; // rectangular window: the Hamming window is applied here
    AutoBuffer window, windowed, frameAverage, magnitudes, maxHold, capture;
    int32_t fill = 0;
    uint32_t clearsDone = 0;

    // Audio thread to message thread.
    LatestSnapshot<MaxHold> published;
};
