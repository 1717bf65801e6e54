#include "Filters/FiltOnePole.h"

#include "Filters/DesignLimits.h"

#include <cmath>

double onePolePole(float fc, float rate)
{
    const float corner = filterlimits::onePoleCorner(fc, rate);
    return std::exp(-2.0 * static_cast<double>(LibCommon::pi) * corner / rate);
}

void FiltOnePole::setLPF(float corner)
{
    fc = corner;
    const double p = onePolePole(corner, sampleRate);
    b0 = static_cast<float>(1.0 - std::fabs(p));
    a1 = static_cast<float>(-p);
}

void FiltOnePole::setHPF(float corner)
{
    c = static_cast<float>(onePolePole(corner, sampleRate));
}

void FiltOnePole::DCBlockSetFc(float corner)
{
    const float limited = filterlimits::onePoleCorner(corner, sampleRate);
    R = std::exp(-LibCommon::twoPi * limited / sampleRate);
}

void FiltOnePole::process(const float* in, float* out, int n)
{
    float y = y1;
    for (int i = 0; i < n; ++i)
    {
        y = b0 * in[i] - a1 * y;
        out[i] = y;
    }
    y1 = y;
}

void FiltOnePole::HPF_Process(const float* in, float* out, int n)
{
    float xp = x1, y = y1;
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        y = c * (x - xp + y);
        xp = x;
        out[i] = y;
    }
    x1 = xp;
    y1 = y;
}

void FiltOnePole::DCBlockProcess(const float* in, float* out, int n)
{
    float xp = x1, y = y1;
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        y = x - xp + R * y;
        xp = x;
        out[i] = y;
    }
    x1 = xp;
    y1 = y;
}

void FiltOnePole::setSampleRate(float)
{
    setLPF(fc);
}

void FiltOnePole::clear()
{
    *this = FiltOnePole();
}
