/*
 * Shifts the pitch of a mono signal through a SoundTouchVoice. For each host block the pedal
 * glides one step and sets the shift, then the block is cut into pieces that are copied dry, bent,
 * or blended with the dry signal. The pieces also record in voiceBroken whether the voice gave a
 * non-finite sample, which reset() uses to decide on a restart.
 */
#include "Fx/Misc/fxWhammy.h"

#include "Core/BlockChunk.h"
#include "Core/LibCommon.h"
#include "Core/VectorOps.h"
#include "Tables/Taper.h"

#include <cmath>

namespace
{
constexpr ParameterRow kWhammyKnobs[fxWhammy::KnobCount] = {
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()}, {nullptr, 1.0f, law::tenths()},
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.0f, law::tenths()}, {nullptr, 0.0f, law::tenths()},
};

// A pedal at 0 aiming for 1 reaches 0.1, 0.19 and 0.271 in three blocks, so the glide takes longer
// with larger host blocks.
constexpr double kPedalShare = 0.1; // per block

using Unit = SoundTouchVoice::Unit;

// A shift of base + span c in the unit given.
struct ShiftRow
{
    Unit unit;
    float base, span;
};
// clang-format off
constexpr ShiftRow kBendRows[fxWhammy::kLastSetting + 1] = {
    {Unit::Octaves, 0, 2},     {Unit::Semitones, 0, 12}, {Unit::Semitones, 0, 7},  {Unit::Semitones, 0, 5},
    {Unit::Semitones, 0, 2},   {Unit::Semitones, 0, -5}, {Unit::Semitones, 0, -7}, {Unit::Semitones, 0, -12},
    {Unit::Octaves, 0, -2},    {Unit::Octaves, 0, -3},   {Unit::None, 0, 0},
};
// Here the pedal moves between two intervals: setting 3 runs from 7 to 11 semitones, and setting 0
// from an octave down to an octave up.
constexpr ShiftRow kWhammyHarmonyRows[fxWhammy::kLastSetting + 1] = {
    {Unit::Octaves, -1, 2},    {Unit::Semitones, -7, 2}, {Unit::Semitones, -5, 2}, {Unit::Semitones, 7, 4},
    {Unit::Semitones, 7, 2},   {Unit::Semitones, 5, 2},  {Unit::Semitones, 4, 1},  {Unit::Semitones, 3, 1},
    {Unit::Semitones, 2, 2},   {Unit::None, 0, 0},       {Unit::None, 0, 0},
};
// clang-format on
} // namespace

fxWhammy::fxWhammy() : FxBase(kWhammyKnobs, KnobCount), voice(static_cast<int>(LibCommon::sampleRate))
{
    work.growTo(kMaxChunkSamples);
    voice.warmUp(kMaxChunkSamples);
    start();
}

SoundTouchVoice::Shift fxWhammy::shiftFor(bool harmonyRows, int s, float c)
{
    // Out-of-range settings are held to the table's ends. Setting 1 in bend mode at c = 0.5 gives
    // 0 + 12 * 0.5 = 6 semitones.
    const int held = s < 0 ? 0 : (s > kLastSetting ? kLastSetting : s);
    const ShiftRow& r = (harmonyRows ? kWhammyHarmonyRows : kBendRows)[held];
    return {r.unit, r.base + r.span * c};
}

void fxWhammy::applyParameter(int index, float x)
{
    switch (index)
    {
    // The cast truncates: 0.55 selects setting 5, and the last setting, 10, needs the knob at its
    // full value of 1.
    case Interval: intervalSetting = static_cast<int>(10.0f * x); break;
    case Level: outputLevel = 0.9f * audioTaper(x) + 0.1f; break;
    // Only a value of exactly 1 is harmony mode.
    case Mode: harmony = static_cast<int>(x) == 1; break;
    case Pedal: pedalTarget = x; break;
    default: break;
    }
}

void fxWhammy::glideAndShift()
{
    pedal = static_cast<float>(static_cast<double>(pedal)
                               + kPedalShare * (static_cast<double>(pedalTarget) - static_cast<double>(pedal)));
    if (voice.setShift(shiftFor(harmony, intervalSetting, pedal)))
        ++changes;
    // Bend mode at exactly 0 means unison, so the voice can be skipped. Harmony mode cannot skip
    // it, since rows such as setting 3 are already shifted at pedal 0.
    passDry = !harmony && pedal == 0.0f;
}

void fxWhammy::process(float** inputs, float** outputs, int samples)
{
    if (samples <= 0)
        return;
    // The pedal moves and the shift changes once per host block, not per piece.
    processWithFade(inputs, outputs, samples, 1, [&] {
        // This has to precede the pieces, which all read the shift and passDry it sets.
        glideAndShift();
        forEachPiece(samples, [&](int at, int n) { processChannel(inputs[0] + at, outputs[0] + at, n); });
    });
}

void fxWhammy::processChannel(float* in, float* out, int n)
{
    if (passDry)
    {
        // The voice is not fed on this path, so its pipe keeps what it held before.
        vops::copy(in, out, n);
        return;
    }
    if (!harmony)
    {
        voice.put(in, n);
        // While the pipe fills it gives fewer samples than asked: silence
        // first, then what it gave, so the stream stays continuous.
        const int ready = voice.ready();
        const int got = ready < n ? ready : n;
        // With n = 512 and 200 samples ready, the first 312 outputs are zero and the 200 follow at
        // offset 312.
        vops::clear(out, n - got);
        voice.receive(out + (n - got), got);
        for (int i = 0; i < n; ++i)
            out[i] *= outputLevel;
        // The flag stays set across later finite blocks until reset() clears it.
        voiceBroken = voiceBroken || !vops::allFinite(out, n);
        return;
    }
    float* w = work.data;
    // The voice works on a copy, because the blend below still needs the dry input.
    vops::copy(in, w, n);
    voice.put(w, n);
    voice.receive(w, n);
    voiceBroken = voiceBroken || !vops::allFinite(w, n);
    // The level is a crossfade here, not a volume: 0.4 gives 0.6 of the input plus 0.4 of the
    // voice.
    const float wet = outputLevel;
    for (int i = 0; i < n; ++i)
        out[i] = (1.0f - wet) * in[i] + wet * w[i];
}

void fxWhammy::reset()
{
    if (voiceBroken)
        voice.reset();
    voiceBroken = false;
}
