/*
 * Sets up a shared two-line chorus core as a fixed voicing and leaves two controls, rate and a
 * two-position depth. The constructor fixes wave, voices, delays, pans, width and mix before
 * start(); later knob changes touch rate and depth alone. processPair runs the core and then
 * raises its output.
 */
#include "ORBA/Modulation/FxSmallCloneChorus.h"

#include "Tables/Taper.h"

namespace
{
constexpr ParameterRow kSmallCloneChorusParameters[FxSmallCloneChorus::Count] = {
    {nullptr, 0.2f, law::tenths()},
    {nullptr, 0.7f, law::onOff(L"High", L"Low")},
};
constexpr int kSmallCloneChorusRateTaper = 1;
// Base delays 20 ms and 10 ms: the voices at 22/24 and 12/14 ms.
constexpr float kFirstLineDelay = 1.0f;
// If the setting runs linearly from 1 to 20 ms, 9/19 lands on 1 + 19 * 9/19 = 10 ms.
constexpr float kSecondLineDelay = 9.0f / 19.0f;
// Low swings 0.4 as far as High (0.8 ms instead of 2 ms).
constexpr float kLowDepth = 0.4f;
constexpr float kSmallCloneChorusWetShare = 0.9f;
constexpr float kSmallCloneChorusOutputGain = 2.0f;
} // namespace

FxSmallCloneChorus::FxSmallCloneChorus() : ModulationModelFrame(kSmallCloneChorusParameters, Count, Channels::Pair)
{
    const float delays[2] = {kFirstLineDelay, kSecondLineDelay};
    const float pans[2] = {0.6f, 0.4f};
    for (int c = 0; c < 2; ++c)
    {
        core.setLFOType(c, stereoChorusCore::Cosine);
        core.setNoVoice(c, 2);
        core.setDelay(c, delays[c]);
        core.setPan(c, pans[c]);
    }
    core.setWidth(0.4f);
    core.setMix(kSmallCloneChorusWetShare);
    start();
}

void FxSmallCloneChorus::applyParameter(int index, float x)
{
    if (index == Rate)
    {
        // A taper gain from 0 to 1 gives 0.1 to 5 Hz; the second line runs at a tenth of that,
        // 0.01 to 0.5 Hz.
        const auto hz = static_cast<float>(static_cast<double>(taperGain(kSmallCloneChorusRateTaper, x)) * 4.9 + 0.1);
        core.setRate(0, hz);
        core.setRate(1, static_cast<float>(static_cast<double>(hz) * 0.1));
    }
    else if (index == Depth)
    {
        const float depth = row(Depth).law.isOn(x) ? 1.0f : kLowDepth;
        core.setDepth(0, depth);
        core.setDepth(1, depth);
    }
}

void FxSmallCloneChorus::processPair(float* const* in, float* const* out, int n, int channels)
{
    // The gain is applied in place to what the core has written, so the core must run first. The
    // loop covers just the channels passed in.
    core.process(in, out, n, channels);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            out[c][i] *= kSmallCloneChorusOutputGain;
}
