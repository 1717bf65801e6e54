/*
 * Renders a wet signal, shapes it with a bass and a treble shelf per channel, and mixes it with
 * the dry input. The ensemble source owns the wet buffers, and the shelves work on them in place
 * before the mix reads them. Knobs set targets or filter designs; the effect level alone glides
 * here, inside the mixing loop.
 */
#include "ORBA/Modulation/FxAcousticChorus.h"

#include "Core/Glide.h"
#include "Core/ClearStates.h"

namespace
{
constexpr ParameterRow kAcousticChorusParameters[FxAcousticChorus::Count] = {
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.7f, law::tenths()}, {nullptr, 1.0f, law::onOff(L"Chorus", L"Vibrato")},
};
constexpr float kBassHz = 200.0f;
constexpr float kTrebleHz = 3000.0f;
// Shelf slope 0.5.
constexpr float kAcousticChorusShelfSlope = 2.0f;

float acousticChorusShelfDb(float x)
{
    // Knob 0 gives -12 dB, 0.5 gives 0 dB (flat) and 1 gives +12 dB.
    return 24.0f * x - 12.0f;
}
} // namespace

FxAcousticChorus::FxAcousticChorus() : ModulationModelFrame(kAcousticChorusParameters, Count, Channels::Pair)
{
    start();
}

void FxAcousticChorus::prepareForRate()
{
    ensemble.prepareForRate();
}

void FxAcousticChorus::applyParameter(int index, float x)
{
    switch (index)
    {
    case EffectLevel: levelTarget = x; break;
    case Bass:
        for (FiltBiquad& f : lowShelves)
            f.setLS(acousticChorusShelfDb(x), kBassHz, kAcousticChorusShelfSlope);
        break;
    case Treble:
        for (FiltBiquad& f : highShelves)
            f.setHS(acousticChorusShelfDb(x), kTrebleHz, kAcousticChorusShelfSlope);
        break;
    case Rate: ensemble.setRateKnob(x); break;
    case Depth: ensemble.setDepthKnob(x); break;
    // The source stores no knob positions, so the current rate and depth go along and are
    // converted by the new mode's own laws.
    case Mode: ensemble.switchMode(row(Mode).law.isOn(x), value(Rate), value(Depth)); break;
    default: break;
    }
}

void FxAcousticChorus::reset()
{
    ensemble.reset();
    clearBrokenStates(lowShelves, highShelves);
}

void FxAcousticChorus::processPair(float* const* in, float* const* out, int n, int channels)
{
    ensemble.render(in, n, channels);
    for (int c = 0; c < channels; ++c)
    {
        lowShelves[c].process(ensemble.wet(c), ensemble.wet(c), n);
        highShelves[c].process(ensemble.wet(c), ensemble.wet(c), n);
    }
    const bool chorus = ensemble.chorusMode();
    for (int i = 0; i < n; ++i)
    {
        // Stepped once per frame, outside the channel loop, so both channels get the same level
        // and the glide takes equally long in mono and stereo.
        level = gliderule::InDouble::next(level, levelTarget, 0.01);
        for (int c = 0; c < channels; ++c)
        {
            const float dry = in[c][i];
            const float wet = level * ensemble.wet(c)[i];
            // In Vibrato mode the dry gain is 1 at level 0, 0.7 at level 0.5 and 0.4 at level 1.
            out[c][i] =
                chorus
                    ? dry + wet
                    : static_cast<float>(static_cast<double>(wet)
                                         + (static_cast<double>(1.0f - level) * 0.6 + 0.4) * static_cast<double>(dry));
        }
    }
}
