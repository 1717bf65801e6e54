/*
 * Raises or lowers the input, compresses it and passes the result through a taper stage in place.
 * Input gain and threshold both decide how hard the loop works, while the output knob acts only
 * after the compression.
 */
#include "ORBA/Compressor/fxKeeleyComp.h"

#include "Common/CompressorKnobLaws.h"
#include "Core/Decibels.h"
#include "Dynamics/EnvelopeCoefficient.h"

namespace
{
constexpr float kKeeleyCompRatio = 5.0f;
constexpr float kKeeleyCompReleaseSeconds = 0.25f;
constexpr int kKeeleyCompAudioTaper = 3;

constexpr ParameterRow kKeeleyCompKnobs[fxKeeleyComp::Count] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.7f, law::tenths()},
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};
} // namespace

fxKeeleyComp::fxKeeleyComp() : CompressorFrame(kKeeleyCompKnobs, Count, 0)
{
    // Ratio and taper type have no knob, so they are set once, ahead of the defaults that start()
    // applies.
    loop.setRatio(kKeeleyCompRatio);
    taper.setType(kKeeleyCompAudioTaper);
    start();
}

void fxKeeleyComp::prepareForRate()
{
    loop.setReleaseShare(envelopeCoefficient(kKeeleyCompReleaseSeconds, LibCommon::sampleRate));
}

void fxKeeleyComp::applyParameter(int index, float x)
{
    switch (index)
    {
    case Threshold: loop.setThreshold(pedalThresholdDb(x)); break;
    case OutputLevel:
        // Spans -9 to +27 dB, with 0 dB at 0.25. The same knob also drives the taper stage, so the
        // final level depends on both.
        loop.setOutputTarget(dbToGain(36.0f * x - 9.0f));
        taper.setKnob(x);
        break;
    case Attack:
        attackTime = pedalAttackSeconds(x);
        loop.setAttackShare(envelopeCoefficient(attackTime, LibCommon::sampleRate));
        break;
    // Spans -12 to +12 dB. The gain is used directly, without a glide, so a change takes effect at
    // once.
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
