/*
 * Translates three knobs into glide targets for the sweep pair and fixes the feedback and channel
 * directions in the settings; the swept frame does the audio work. Centre and swing are lengths in
 * samples, so both depend on the sample rate.
 */
#include "Fx/Modulation/FxFlanger.h"

namespace
{
constexpr ParameterRow kFlangerParameters[FxFlanger::Count] = {
    {nullptr, 0.1f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};
constexpr int kFlangerOrder[FxFlanger::Count] = {FxFlanger::Rate, FxFlanger::Depth, FxFlanger::Mix};
constexpr float kStartMix = 0.5f;
} // namespace

FxFlanger::FxFlanger() : SweptFlangerFrame(kFlangerParameters, Count)
{
    // The mix starts at 0.5 and glides to its knob, 0.6 by default.
    pair.mix.jumpTo(kStartMix);
    settings.feedback = kFeedback;
    settings.secondSwingSign = -1.0f;
    setApplicationOrder(kFlangerOrder);
    start();
}

void FxFlanger::prepareForRate()
{
    pair.reset();
    settings.centre = centreDelay();
}

void FxFlanger::applyParameter(int index, float x)
{
    const auto knob = static_cast<double>(x);
    switch (index)
    {
    case Rate: pair.rate.setTarget(static_cast<float>(9.92 * knob + 0.08)); break;
    case Mix: pair.mix.setTarget(x); break;
    // Full depth is 2 ms of swing: at 48 kHz, knob 0.6 gives 57.6 samples.
    case Depth: pair.swing.setTarget(static_cast<float>(static_cast<double>(sampleRate) * 0.002 * knob)); break;
    default: break;
    }
}
