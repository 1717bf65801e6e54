// The FFT wrapper keeps the packed, doubled scale that stored spectra rely on:
// accessors answer in plain DFT units, the inverse returns the windowed frame.
#include "Spectral/VlmFFTWrapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
constexpr double kPi = std::numbers::pi;

std::vector<float> sine(int n, double cyclesPerFrame, double amplitude = 1.0, double phase = 0.0)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * cyclesPerFrame * i / n + phase));
    return v;
}
} // namespace

TEST(FftWrapper, HannSineAtBinCentreReadsQuarterFrameAndHalfOnNeighbours)
{
    VlmFFTWrapper fft;
    fft.status_init(1024, VlmFFTWrapper::kHann);
    const auto frame = sine(1024, 64.0);
    fft.forward_transform(frame.data());
    std::vector<float> mag(512);
    fft.get_magnitude(mag.data(), 512);
    // Float rounding of a 1024-point transform stays far below 1e-3 of N/4.
    EXPECT_NEAR(mag[64], 256.0f, 0.01f);
    EXPECT_NEAR(mag[63], 128.0f, 0.01f);
    EXPECT_NEAR(mag[65], 128.0f, 0.01f);
    EXPECT_NEAR(mag[10], 0.0f, 0.01f);
}

TEST(FftWrapper, ConstantWithRectangularWindowIsNAtDcOnly)
{
    VlmFFTWrapper fft;
    fft.status_init(1024, VlmFFTWrapper::kRectangular);
    const std::vector<float> ones(1024, 1.0f);
    fft.forward_transform(ones.data());
    std::vector<float> mag(512);
    fft.get_magnitude(mag.data(), 512);
    EXPECT_FLOAT_EQ(mag[0], 1024.0f);
    for (int k = 1; k < 512; ++k)
        ASSERT_NEAR(mag[k], 0.0f, 1e-3f) << "bin " << k;
}

TEST(FftWrapper, DcAndNyquistArePackedIntoElementZero)
{
    VlmFFTWrapper fft;
    const int n = 256;
    fft.status_init(n, VlmFFTWrapper::kRectangular);
    std::vector<float> frame(n);
    for (int i = 0; i < n; ++i)
        frame[i] = 0.5f + ((i % 2) != 0 ? -0.25f : 0.25f); // DC 0.5, Nyquist 0.25
    fft.forward_transform(frame.data());
    float mag = 0.0f, phase = 0.0f;
    fft.get_magnitude(&mag, 1);
    fft.get_phase(&phase, 1);
    const double x0 = 0.5 * n, xNyq = 0.25 * n;
    EXPECT_NEAR(mag, std::hypot(x0, xNyq), 1e-3);
    EXPECT_NEAR(phase, std::atan2(xNyq, x0), 1e-6);
}

TEST(FftWrapper, PolarRoundTripReturnsTheWindowedFrame)
{
    for (int window : {VlmFFTWrapper::kHann, VlmFFTWrapper::kRectangular})
    {
        VlmFFTWrapper fft;
        fft.status_init(2048, window);
        std::vector<float> frame(2048);
        for (int i = 0; i < 2048; ++i)
            frame[i] = static_cast<float>(0.3 * std::sin(0.01 * i) + 0.2 * std::cos(2.9 * i) + 0.1 - (i % 7) * 0.01);
        fft.forward_transform(frame.data());
        std::vector<float> mag(1024), phase(1024), back(2048);
        fft.get_magnitude(mag.data(), 1024);
        fft.get_phase(phase.data(), 1024);
        fft.polar_to_rect(mag.data(), phase.data(), 1024);
        fft.inverse_transform(back.data());
        for (int i = 0; i < 2048; ++i)
            ASSERT_NEAR(back[i], frame[i] * fft.window()[i], 1e-5f) << "window " << window << " sample " << i;
    }
}

TEST(FftWrapper, AutocorrelationOfALowSineIsEnergyAtZeroAndSymmetric)
{
    const int n = 1024;
    VlmFFTWrapper fft;
    fft.status_init(n, VlmFFTWrapper::kRectangular);
    const auto frame = sine(n, 5.0, 0.7, 0.3);
    double energy = 0.0;
    for (float x : frame)
        energy += static_cast<double>(x) * x;
    fft.forward_transform(frame.data());
    std::vector<float> r(n);
    fft.get_acf(r.data(), n);
    EXPECT_NEAR(r[0], energy, energy * 1e-5);
    for (int m = 1; m < n; ++m)
        ASSERT_NEAR(r[m], r[n - m], 1e-3f) << "lag " << m;
    // A whole number of periods: the circular ACF is a cosine of the same period.
    EXPECT_NEAR(r[n / 10], energy * std::cos(2.0 * kPi * 5.0 * (n / 10) / n), 1e-2);
}

TEST(FftWrapper, ReinitialisingKeepsWorkingAndCanChangeSize)
{
    VlmFFTWrapper fft;
    fft.status_init(512, VlmFFTWrapper::kHann);
    fft.status_init(512, VlmFFTWrapper::kHann);
    auto frame = sine(512, 32.0);
    fft.forward_transform(frame.data());
    std::vector<float> mag(256);
    fft.get_magnitude(mag.data(), 256);
    EXPECT_NEAR(mag[32], 128.0f, 0.01f);

    fft.status_init(4096, VlmFFTWrapper::kRectangular);
    EXPECT_EQ(fft.size(), 4096);
    frame = sine(4096, 100.0);
    fft.forward_transform(frame.data());
    mag.resize(2048);
    fft.get_magnitude(mag.data(), 2048);
    EXPECT_NEAR(mag[100], 2048.0f, 0.05f);
}

TEST(FftWrapper, HalfLengthComplexGivesTheRealPlansSpectrumAndFrame)
{
    // A frame with DC, a Nyquist component, bins near both ends and odd
    // samples unlike the even ones: a wrong twiddle sign, a pair taken from
    // the wrong end or a swapped DC and Nyquist shows at once.
    for (int n : {1024, 64, 8})
    {
        std::vector<float> frame(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            frame[i] = static_cast<float>(0.3 + ((i & 1) ? -0.25 : 0.25) + 0.5 * std::sin(2.0 * kPi * 1.0 * i / n + 0.3) +
                                          0.4 * std::cos(2.0 * kPi * (n / 2 - 1) * i / n) +
                                          0.2 * std::sin(2.0 * kPi * 0.37 * n * i / n));
        VlmFFTWrapper real, half;
        real.status_init(n, VlmFFTWrapper::kHann);
        half.setHalfLengthComplex(true);
        half.status_init(n, VlmFFTWrapper::kHann);
        EXPECT_TRUE(half.halfLengthComplex());
        real.forward_transform(frame.data());
        half.forward_transform(frame.data());
        // Single-precision transforms of values near 1 over at most 1024
        // points agree within some 1e-6 of the frame's sum; 1e-4 of it
        // (the spectrum's largest bins are about n / 4) allows for the
        // different order of the sums and nothing more.
        const float tolerance = 1e-4f * static_cast<float>(n);
        for (int k = 0; k < n / 2; ++k)
        {
            ASSERT_NEAR(half.spectrumReal()[k], real.spectrumReal()[k], tolerance) << n << " bin " << k;
            ASSERT_NEAR(half.spectrumImag()[k], real.spectrumImag()[k], tolerance) << n << " bin " << k;
        }
        // Back: the windowed frame, through either inverse from the same spectrum.
        std::vector<float> back(static_cast<size_t>(n)), ref(static_cast<size_t>(n));
        real.inverse_transform(ref.data());
        half.inverse_transform(back.data());
        for (int i = 0; i < n; ++i)
        {
            ASSERT_NEAR(back[i], frame[i] * half.window()[i], 1e-5f) << n << " sample " << i;
            ASSERT_NEAR(back[i], ref[i], 1e-5f) << n << " sample " << i;
        }
    }
}

TEST(FftWrapper, HalfLengthComplexCanBeSwitchedOnAPreparedWrapperAndOff)
{
    const auto frame = sine(256, 5.0, 0.7, 0.4);
    VlmFFTWrapper fft;
    fft.status_init(256, VlmFFTWrapper::kRectangular);
    fft.setHalfLengthComplex(true);
    fft.forward_transform(frame.data());
    std::vector<float> mag(128);
    fft.get_magnitude(mag.data(), 128);
    // A rectangular window keeps the whole sine in bin 5: amplitude x N / 2.
    EXPECT_NEAR(mag[5], 0.7f * 128.0f, 1e-3f);
    EXPECT_NEAR(mag[4], 0.0f, 1e-3f);
    std::vector<float> back(256);
    fft.inverse_transform(back.data());
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR(back[i], frame[i], 1e-5f) << i;
    fft.setHalfLengthComplex(false);
    EXPECT_FALSE(fft.halfLengthComplex());
    fft.forward_transform(frame.data());
    fft.get_magnitude(mag.data(), 128);
    EXPECT_NEAR(mag[5], 0.7f * 128.0f, 1e-3f);
}
