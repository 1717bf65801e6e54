#include "ORBA/Compressor/fxKeeleyComp.h"

#include "Core/Decibels.h"
#include "Dynamics/EnvelopeCoefficient.h"

namespace
{
constexpr float kRatio = 5.0f;
constexpr float kReleaseSeconds = 0.25f;
constexpr int kAudioTaper = 3;

constexpr ParameterRow kKnobs[fxKeeleyComp::Count] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.7f, law::tenths()},
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};

// 1.04 ms at 0, 4.96 ms at 0.5, 101 ms at 1: the polynomial in double, rounded before scaling.
float attackSecondsFor(float x)
{
    const double k = x;
    const float curve =
        static_cast<float>(1.8518901 * k * k * k - 0.93320858 * k * k + 0.081999624 * k + 0.00040519976);
    return 0.1f * curve + 0.001f;
}
} // namespace

fxKeeleyComp::fxKeeleyComp() : CompressorFrame(kKnobs, Count, 0)
{
    loop.setRatio(kRatio);
    taper.setType(kAudioTaper);
    start();
}

void fxKeeleyComp::prepareForRate()
{
    loop.setReleaseShare(envelopeCoefficient(kReleaseSeconds, LibCommon::sampleRate));
}

void fxKeeleyComp::applyParameter(int index, float x)
{
    switch (index)
    {
    case Threshold: loop.setThreshold(40.0f * audioTaper(x) - 40.0f); break;
    case OutputLevel:
        loop.setOutputTarget(dbToGain(36.0f * x - 9.0f));
        taper.setKnob(x);
        break;
    case Attack:
        attackTime = attackSecondsFor(x);
        loop.setAttackShare(envelopeCoefficient(attackTime, LibCommon::sampleRate));
        break;
    case InputGain: input = dbToGain(24.0f * x - 12.0f); break;
    default: break;
    }
}

void fxKeeleyComp::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = loop.process(input * in[i]);
    taper.process(out, out, n);
}
