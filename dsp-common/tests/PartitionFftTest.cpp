// The partition transforms must be the DFT of 2B real samples (the real
// samples run as B complex ones, and the halves are told apart by hand), at
// every size the convolver may use, and the inverse must bring the samples
// back scaled by 2B.
#include "DspTestSupport.h"
#include "Fir/PartitionFft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(PartitionFft, ForwardIsTheDftAndInverseBringsTheSamplesBack)
{
    // Sizes with the pairs turned one by one (below 16) and eight at a time.
    for (int B : {1, 2, 4, 8, 16, 32, 64, 128, 256, 1024})
    {
        PartitionFft fft(B);
        const int n = 2 * B;
        const auto x = dsptest::fullScaleNoise(n, static_cast<unsigned>(B));
        FftwFloats time = allocateFftwFloats(static_cast<size_t>(n));
        FftwFloats spectrum = allocateFftwFloats(static_cast<size_t>(fft.spectrumFloats()));
        FftwFloats work = allocateFftwFloats(static_cast<size_t>(fft.spectrumFloats()));
        std::copy(x.begin(), x.end(), time.get());
        // Marks past bin B, which the transform must leave alone.
        const float mark = 123.0f;
        for (int k = B + 1; k < fft.binStride(); ++k)
            spectrum[static_cast<size_t>(k)] = fft.imaginaryParts(spectrum.get())[k] = mark;
        fft.forward(time.get(), spectrum.get(), work.get());

        const float* re = spectrum.get();
        const float* im = fft.imaginaryParts(spectrum.get());
        // Float transforms of n full-scale samples stray by about 1e-7 n
        // log2 n against the double sums (1e-3 at 2048 points); 2e-6 n log2 n
        // holds that and catches any bin out of place (errors near 1).
        const double bound = 2e-6 * n * std::log2(2.0 * n);
        for (int k = 0; k <= B; ++k)
        {
            double dr = 0.0, di = 0.0;
            for (int t = 0; t < n; ++t)
            {
                const double phase = M_PI * k * t / B;
                dr += x[static_cast<size_t>(t)] * std::cos(phase);
                di -= x[static_cast<size_t>(t)] * std::sin(phase);
            }
            ASSERT_NEAR(re[k], dr, bound) << "B " << B << " bin " << k;
            ASSERT_NEAR(im[k], di, bound) << "B " << B << " bin " << k;
        }
        for (int k = B + 1; k < fft.binStride(); ++k)
        {
            ASSERT_EQ(re[k], mark) << "B " << B << " float " << k;
            ASSERT_EQ(im[k], mark) << "B " << B << " float " << k;
        }

        // Back to the samples; the imaginary parts of bins 0 and B do not count.
        fft.imaginaryParts(spectrum.get())[0] = 5.0f;
        fft.imaginaryParts(spectrum.get())[B] = -5.0f;
        fft.inverse(spectrum.get(), time.get(), work.get());
        for (int t = 0; t < n; ++t)
            ASSERT_NEAR(time[static_cast<size_t>(t)] / static_cast<float>(n), x[static_cast<size_t>(t)], 1e-5)
                << "B " << B << " sample " << t;
    }
}
