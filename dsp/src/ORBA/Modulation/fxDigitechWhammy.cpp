/*
 * Turns a treadle position into a pitch shift and plays the shifted voice alone or mixed with the
 * input. The knobs set goals, and processChannel() moves toward them: the treadle once per call,
 * the level once per sample. process() has to pass on the host's full block length before the base
 * class cuts the block into pieces. A non-finite shifted sample raises a flag that stays up until
 * reset() or prepareForRate() restarts the shifter.
 */
#include "ORBA/Modulation/fxDigitechWhammy.h"

#include "Common/Modulation/ShiftedVoiceGain.h"
#include "Core/BlockChunk.h"
#include "Core/Glide.h"
#include "Core/LibCommon.h"
#include "Core/VectorOps.h"
#include "Tables/Taper.h"

#include <iterator>

namespace
{
constexpr ParameterRow kDigitechWhammyKnobs[fxDigitechWhammy::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 1.0f, law::custom()},
};

// Per row: the shift at the heel and its growth toward the toe, s = base + span p.
struct IntervalRow
{
    float base, span;
};
constexpr IntervalRow kShifterRows[] = {{0, 24}, {0, 12}, {0, 7}, {0, 5}, {0, 2}, {0, -5}, {0, -7}, {0, -12}, {0, -24}};
constexpr IntervalRow kDigitechWhammyHarmonyRows[] = {{-12, 24}, {-7, 2}, {-5, 2}, {7, 4}, {7, 2},
                                                      {5, 2},    {4, 1},  {3, 1},  {2, 2}};
static_assert(std::size(kShifterRows) == fxDigitechWhammy::kLastRow + 1, "nine shifter rows");
static_assert(std::size(kDigitechWhammyHarmonyRows) == fxDigitechWhammy::kLastRow + 1, "nine harmony rows");

// The step is taken once per processChannel() call, so shorter blocks bring the treadle to its
// goal sooner.
constexpr float kTreadleShare = 0.1f; // per block

// Truncation of the held mode value: only a value of 1 runs Harmony.
int heldRow(int r)
{
    // semitonesFor() is public and indexes the tables with a caller's row, so every int has to
    // land on 0..8.
    return r < 0 ? 0 : (r > fxDigitechWhammy::kLastRow ? fxDigitechWhammy::kLastRow : r);
}

bool harmonyFor(float heldMode)
{
    return static_cast<int>(heldMode) >= 1;
}
} // namespace

fxDigitechWhammy::fxDigitechWhammy() : FxBase(kDigitechWhammyKnobs, KnobCount)
{
    valueTextFollowsRows = true;
    // Harmony mode writes a whole block into both buffers, so they get their size before start().
    shifted.growTo(kMaxChunkSamples);
    dry.growTo(kMaxChunkSamples);
    start();
}

float fxDigitechWhammy::semitonesFor(bool harmonyRows, int r, float p)
{
    const IntervalRow& entry = (harmonyRows ? kDigitechWhammyHarmonyRows : kShifterRows)[heldRow(r)];
    return entry.base + entry.span * p;
}

void fxDigitechWhammy::prepareForRate()
{
    shifter.setSampleRate(LibCommon::sampleRate);
    shifter.reserve(kMaxChunkSamples);
    shifter.reset();
    voiceBroken = false;
}

void fxDigitechWhammy::applyParameter(int index, float x)
{
    switch (index)
    {
        // In float: 0.7 gives row 7 (6.9999998 rounds to 7), rows past the last read the last.
        case Interval: intervalIndex = heldRow(static_cast<int>(10.0f * x)); break;
        // The 0.1 floor keeps a tenth of the level even where the taper returns 0.
        case Level: levelGoal = audioTaper(x) * 0.9f + 0.1f; break;
        case Treadle: treadleGoal = x; break;
        case Mode: harmony = harmonyFor(x); break;
        default: break;
    }
}

void fxDigitechWhammy::process(float** inputs, float** outputs, int samples)
{
    // The base runs long host blocks in pieces: the shifter restarts only
    // when the host's block length changes, not between the pieces.
    shifter.setHostBlockLength(samples);
    FxBase::process(inputs, outputs, samples);
}

void fxDigitechWhammy::processChannel(float* in, float* out, int n)
{
    treadle = gliderule::InFloat::next(treadle, treadleGoal, kTreadleShare);
    shifter.setSemitone(semitonesFor(harmony, intervalIndex, treadle));

    if (!harmony)
    {
        shifter.process(in, out, n);
        // The scaling call stands left of the ||, so it still runs once the flag is up; the other
        // way round, a broken voice would also lose its gain.
        voiceBroken = !scaleShiftedVoice(out, n, kShiftedVoiceGain) || voiceBroken;
        for (int i = 0; i < n; ++i)
        {
            level = gliderule::InDouble::next(level, levelGoal, 0.01);
            out[i] = level * out[i];
        }
        return;
    }
    float* d = dry.data;
    float* s = shifted.data;
    // Copied first, so the mix below reads only private buffers and out may be the same memory as
    // in.
    vops::copy(in, d, n);
    shifter.process(d, s, n);
    voiceBroken = !scaleShiftedVoice(s, n, kShiftedVoiceGain) || voiceBroken;
    for (int i = 0; i < n; ++i)
    {
        level = gliderule::InDouble::next(level, levelGoal, 0.01);
        // A level of 0.25 mixes 0.75 of the dry signal with 0.25 of the shifted one.
        out[i] = (1.0f - level) * d[i] + level * s[i];
    }
}

void fxDigitechWhammy::reset()
{
    if (voiceBroken)
        shifter.reset();
    voiceBroken = false;
}

std::wstring fxDigitechWhammy::customText(int index, float x)
{
    if (index == Mode)
        return harmonyFor(row(Mode).law.held(x)) ? L"Harmony" : L"Shifter";
    return FxBase::customText(index, x);
}

IFxCommon::TypeAndValueList fxDigitechWhammy::getParameterTypeAndValueList(int index)
{
    if (index == Mode)
        return {1, {0.0f, 1.0f}};
    return FxBase::getParameterTypeAndValueList(index);
}
