#pragma once

#include "Core/AutoBuffer.h"

#include <cstdint>

struct fftwf_plan_s;

// Frame-oriented real FFT of N points (N a power of two) over FFTW.
//
// The held spectrum is kept in the packed scale that stored spectra of the
// program use: with X[k] the plain DFT of the windowed frame, element k
// (1 <= k < N/2) holds 2 X[k]; element 0 holds 2 X[0] in its real part and
// 2 X[N/2] (the Nyquist value) in its imaginary part. Accessors answer in
// DFT units, the inverse returns the windowed frame.
//
// Only status_init / status_free allocate or plan; the transforms run on the
// audio thread without allocation.
class VlmFFTWrapper
{
public:
    enum WindowType
    {
        kHann = 0,        // periodic Hann, 0.5 (1 - cos(2 pi n / N)), not normalised
        kRectangular = 2, // every value 1
    };

    VlmFFTWrapper() = default;
    ~VlmFFTWrapper();
    VlmFFTWrapper(const VlmFFTWrapper&) = delete;
    VlmFFTWrapper& operator=(const VlmFFTWrapper&) = delete;

    // Prepares frames of N samples with the given window; may be repeated.
    // Any window type other than Hann is rectangular.
    void status_init(int N, int windowType);
    // The forward and inverse transforms through a complex FFT of N/2 points
    // (the even and odd samples as real and imaginary parts) and one pass of
    // twiddles, about a third quicker than FFTW's real plans; the same
    // spectrum within single-precision rounding, not the same bits. Plans
    // (allocates) at once if prepared, else at status_init.
    void setHalfLengthComplex(bool on);
    bool halfLengthComplex() const { return halfLength; }
    // Drops the plans and the held spectrum; the window and work buffer stay.
    void status_free();
    // Zeroes the work buffer and the window (status_init must run again).
    void reset();

    // work = frame x window, then the held spectrum becomes its FFT.
    void forward_transform(const float* frame);
    // Time signal of the held spectrum into out (N samples); consumes it.
    void inverse_transform(float* out);
    // |X[k]| for 1 <= k < n; out[0] = sqrt(X[0]^2 + X[N/2]^2).
    void get_magnitude(float* out, int n) const;
    // arg X[k] in -pi..pi; out[0] = atan2(X[N/2], X[0]). Polynomial atan2,
    // within 4e-7 rad of the exact angle (Core/FastTrig.h).
    void get_phase(float* out, int n) const;
    // Held spectrum elements 0..n-1 from DFT-unit magnitudes and phases
    // (polynomial sin/cos, within 2e-7 for phases within +-8192).
    void polar_to_rect(const float* magnitude, const float* phase, int n);
    // Circular autocorrelation of the last windowed frame (n = N values);
    // consumes the held spectrum. The Nyquist power is left out.
    void get_acf(float* out, int n);

    // The held spectrum in its packed scale (N/2 values each), for callers
    // that read or write it directly between the transforms.
    float* spectrumReal() { return re.data; }
    float* spectrumImag() { return im.data; }

    int size() const { return N; }
    const float* window() const { return windowBuf.data; }

private:
    void releasePlans();
    void planHalfLength();
    void unpackHalfLength(); // bins (N/2 complex) -> re, im
    void packHalfLength();   // re, im -> bins (N/2 complex)

    AutoBuffer windowBuf;
    float* work = nullptr; // N floats, FFTW-aligned
    int32_t N = 0;
    fftwf_plan_s* forwardPlan = nullptr; // work -> bins
    fftwf_plan_s* inversePlan = nullptr; // bins -> timeOut
    AutoBuffer re;                       // packed spectrum, N/2 real parts
    AutoBuffer im;                       // N/2 imaginary parts (im[0] = Nyquist)
    int32_t log2N = 0;
    float* bins = nullptr;    // N/2 + 1 interleaved complex values, FFTW's layout
    float* timeOut = nullptr; // N floats, result of the inverse plan
    bool halfLength = false;
    int32_t windowKind = kHann;
    fftwf_plan_s* halfForwardPlan = nullptr; // work -> bins, N/2 complex points
    fftwf_plan_s* halfInversePlan = nullptr; // bins -> timeOut, N/2 complex points
    AutoBuffer twiddleCos, twiddleSin;       // cos and sin of 2 pi k / N, k < N/2
    AutoBuffer halfRe, halfIm;               // the N/2-point spectrum, split
};
