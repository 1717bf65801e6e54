/*
 * Makes an octave-up block: the input is raised to twice the rate, rectified and low-passed there,
 * then brought back to n samples for the high-pass and shelf.
 */
#include "Pitch/AnalogOctave.h"

#include <cmath>

AnalogOctave::AnalogOctave()
{
    dcHighPass.setHPF(31.0f);
    upFilter.setUpSampleFactor(factor);
    downFilter.setUpSampleFactor(factor);
    lowShelf.setLS(6.0f, 150.0f, 4.0f);
}

void AnalogOctave::process(const float* in, float* out, int n)
{
    if (n < 1)
        return;
    const int m = factor * n;
    float* x = oversampled.growTo(m); // grows only, so returning block lengths allocate nothing

    upFilter.upSampleHeld(in, x, factor, n);
    if (rectifier == 0)
    {
        for (int i = 0; i < m; ++i)
            x[i] = std::fabs(x[i]);
    }
    else
    {
        // A sine of peak 0.5 becomes 0.5 - 0.5 cos(2wt), twice the frequency around a DC of 0.5.
        for (int i = 0; i < m; ++i)
            x[i] = 4.0f * x[i] * x[i];
    }
    downFilter.vDSP_firProcess(x, x, m);
    upDown.dnSample(x, out, factor, n);

    dcHighPass.HPF_Process(out, out, n);
    lowShelf.process(out, out, n);
}
