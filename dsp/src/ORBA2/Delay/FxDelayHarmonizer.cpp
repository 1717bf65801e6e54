/*
 * Builds four pitch-shifted echoes of the mono input and mixes their plain sum with the dry
 * channels. Time and offset knobs end in applyOffset(), which sets the line targets; scale, key,
 * interval and octave knobs end in tuneVoice(), which sets the shifters. For each piece process()
 * runs voice 1 first and hands the pitch it found to the others. Voices that cannot be heard are
 * skipped but leave zeros in their work buffers, so the mix can add all four.
 */
#include "ORBA2/Delay/FxDelayHarmonizer.h"
#include "Core/Glide.h"

#include "Core/BlockChunk.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "Core/UnitRange.h"
#include "ORBA2/Delay/ScaleTypeDatabase.h"
#include "Tables/Taper.h"

#include <algorithm>
#include <cmath>

namespace
{
// Rows stand in knob order: eight named knobs, then level, interval and octave for each voice, as
// voiceLevel() and its neighbours count them.
constexpr ParameterRow kDelayHarmonizerKnobs[FxDelayHarmonizer::Count] = {
    {nullptr, 0.0f, law::onOff(L"BPM ON", L"BPM OFF", SwitchRule::AtLeast)},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.004f, law::custom()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.5f, law::linear(100.0f, 0.0f, L"%", 0)},
    {nullptr, 0.0f, law::onOff(L"Minor", L"Major")},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.0f, law::custom()},
    // Voice 1 alone, a third up; the others unison and silent.
    {nullptr, 1.0f, law::tenths()},
    {nullptr, 0.65f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
};

// The reserved knob last, as the pedal has always been set up.
constexpr int kDelayHarmonizerOrder[FxDelayHarmonizer::Count] = {0,  1,  2,  3,  4,  5,  6,  8,  9,  10,
                                                                 11, 12, 13, 14, 15, 16, 17, 18, 19, 7};

// Offsets of voices 1 and 3 in quarters of the base time, by choice 0..8.
constexpr float kOffsetQuarters[] = {-1.0f, -0.75f, -0.5f, -0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
constexpr const wchar_t* kOffsetNames[] = {L"-1", L"-3/4", L"-1/2", L"-1/4", L"+0", L"+1/4", L"+1/2", L"+3/4", L"+1"};
// Must match the length of both tables above, since offsetChoice() admits every index below it.
constexpr int kOffsetChoices = 9;
constexpr float kDelayHarmonizerBlockerHz = 5.0f;

// 0.45 and 0.55 are left out because intervalOf() turns them into 0, the same unison as 0.5.
constexpr float kIntervalValues[] = {0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.5f,
                                     0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f};

// The free time's knob curve (taper 5, in float): 0 .. 1.0009.
float freeTimeCurve(float x)
{
    return 2.1152706f * x - 1.8343599f * x * x + 0.9410628f * x * x * x - 0.2210745f * x * x * x * x;
}

// The offset choice of a stored value; -1 outside the nine.
int offsetChoice(float x)
{
    // Choices are stored in thousandths. 0.005 is held as slightly less in float, so cutting would
    // give 4 where rounding gives 5, the shift of +1/4.
    const double c = std::round(1000.0 * static_cast<double>(x));
    return c >= 0.0 && c < kOffsetChoices ? static_cast<int>(c) : -1;
}

// Octave shift of a voice by its knob.
int octaveOf(float x)
{
    if (x < 0.333f)
        return -1;
    return x < 0.666f ? 0 : 1;
}

int delayHarmonizerLineLengthFor(float rate)
{
    return static_cast<int>(rate * FxDelayHarmonizer::max_dly_time_sec);
}

std::wstring signedText(int v)
{
    return wstringWithFormat(v > 0 ? L"+%d" : L"%d", v);
}

float delayHarmonizerSmoothStep(float now, float target, double share)
{
    return static_cast<float>(now + (static_cast<double>(target) - now) * share);
}
} // namespace

// The knob is centred, then counted in tenths: 0.65 gives 0.3, so 3, and 0.2 gives -6. Counts of
// 1, 9 and 10 fall back to unison, so 0.55 and 1.0 both give 0.
int FxDelayHarmonizer::intervalOf(float x)
{
    const auto v = static_cast<float>((static_cast<double>(x) - 0.5) * 2.0);
    const int n = static_cast<int>(std::roundf(std::fabs(v) * 10.0f));
    if (n < 2 || n > 8)
        return 0;
    return v < 0.0f ? -n : n;
}

FxDelayHarmonizer::FxDelayHarmonizer() : FxBase(kDelayHarmonizerKnobs, Count)
{
    for (int v = 0; v < kVoices; ++v)
    {
        Voice& voice = voices[v];
        voice.shifter.setSampleRate(44100.0f);
        voice.shifter.reset();
        // The master must be the voice that process() runs first, since the slaves are given its
        // pitch.
        voice.shifter.setHarmonizerMode(v == 0 ? PvPitchShiftWhammy::kMaster : PvPitchShiftWhammy::kSlave);
        voice.line.prepare(delayHarmonizerLineLengthFor(LibCommon::sampleRate));
        voice.work.growTo(kMaxChunkSamples);
    }
    mono.growTo(kMaxChunkSamples);
    valueTextFollowsRows = true;
    setApplicationOrder(kDelayHarmonizerOrder);
    start();
}

void FxDelayHarmonizer::prepareForRate()
{
    const float rate = LibCommon::sampleRate;
    for (Voice& voice : voices)
    {
        // Other rates keep the lines they have; every delay is held inside them.
        if (rate > 44100.0f && rate <= 96000.0f)
            voice.line.prepare(delayHarmonizerLineLengthFor(rate));
        // What the lines, shifters and blockers hold belongs to the old rate, so all are emptied,
        // each shifter after it has its new rate and room.
        voice.line.reset();
        voice.shifter.setSampleRate(rate);
        voice.shifter.reserve(kMaxChunkSamples);
        voice.shifter.reset();
        voice.blocker.DCBlockSetFc(kDelayHarmonizerBlockerHz);
        voice.blocker.reset();
    }
}

void FxDelayHarmonizer::applyParameter(int index, float x)
{
    if (index >= voiceLevel(0))
    {
        // Voice knobs come in threes from 8: index 12 gives (12 - 8) / 3 = 1, the second voice,
        // and is its interval.
        const int v = (index - voiceLevel(0)) / 3;
        Voice& voice = voices[v];
        if (index == voiceLevel(v))
        {
            // Only the target moves; runVoice() glides to it, so the level does not jump.
            voice.level.target = x;
            return;
        }
        if (index == voiceInterval(v))
            voice.interval = intervalOf(x);
        else
            voice.octave = octaveOf(x);
        tuneVoice(voice);
        return;
    }
    switch (index)
    {
    case Sync:
    case Time: applyTime(); break;
    case Offset: applyOffset(); break;
    case Repeats:
        for (Voice& voice : voices)
            voice.feedback = audioTaper(x);
        break;
    // Both are full at 0.5. At 0.25 wet is 0.5 and dry 1; at 0.75 wet is 1 and dry 0.5.
    case Mix:
        wet.target = x <= 0.5f ? 2.0f * x : 1.0f;
        dry.target = x <= 0.5f ? 1.0f : 1.0f - 2.0f * (x - 0.5f);
        break;
    // minor has to be set before applyKey(), which picks the record with it and tunes the
    // restarted shifters again.
    case Scale:
        minor = x > 0.5f;
        for (Voice& voice : voices)
        {
            voice.shifter.setSampleRate(LibCommon::sampleRate);
            voice.shifter.reset();
        }
        applyKey();
        break;
    case Key: applyKey(); break;
    default: break; // reserved: stored only
    }
}

// The base time is kept in samples. Free time runs from 1 ms at 0 to 1 s at 1, where the clamp
// takes off the curve's small excess. Stored knobs are read, so Sync, Time and a new tempo can all
// lead here. applyOffset() must follow, because the voice delays are shares of the base.
void FxDelayHarmonizer::applyTime()
{
    const float x = value(Time);
    const float rate = LibCommon::sampleRate;
    if (synced())
        baseTime = notes.getBPMTime(x, bpm()) * rate;
    else
        baseTime = rate * (0.999f * std::clamp(freeTimeCurve(x), 0.0f, 1.0f) + 0.001f);
    applyOffset();
}

void FxDelayHarmonizer::applyOffset()
{
    // With a base of 44100 samples a quarter is 11025. Choice 6 (+1/2) adds about 5507, so voice 1
    // aims at 16532 and voice 3 at 38582. At choice 0 (-1) the factor 0.999 leaves voice 1 about
    // 11 samples instead of none. A value outside the nine means no shift.
    const int c = offsetChoice(value(Offset));
    const float quarters = c >= 0 ? kOffsetQuarters[c] : 0.0f;
    const float quarter = baseTime / 4.0f;
    for (int v = 0; v < kVoices; ++v)
    {
        Voice& voice = voices[v];
        // Voices 1 and 3 move by the offset; 2 and 4 stay on their quarter.
        voice.offset = v % 2 == 0 ? static_cast<float>(quarter * quarters * 0.999) : 0.0f;
        voice.line.setTarget(quarter * static_cast<float>(v + 1) + voice.offset); // held inside the line
    }
}

// Each key has two records, side by side: a knob at 0.003 gives 6, or 7 when minor is set. Root
// and scale are shared, so every voice is tuned again.
void FxDelayHarmonizer::applyKey()
{
    record = 2 * static_cast<int>(1000.0f * value(Key)) + (minor ? 1 : 0);
    const ScaleType& key = scaleTypeAt(record);
    root = key.root;
    scale = key.scale;
    for (Voice& voice : voices)
        tuneVoice(voice);
}

// Has to be called after a change of root, scale, interval or octave, or the shifter keeps its old
// tuning.
void FxDelayHarmonizer::tuneVoice(Voice& voice)
{
    voice.shifter.setHarmonizer(root, scale, voice.interval, voice.octave, 0.0f);
}

std::wstring FxDelayHarmonizer::timeText(float x)
{
    if (getParameter(Sync) >= 0.5f)
        return notes.getBPMName(x);
    return wstringWithFormat(L"%1.0f ms", static_cast<double>(baseTime / LibCommon::sampleRate * 1000.0f));
}

// Repeats the record arithmetic of applyKey() for any x, with minor as it stands; the two must
// change together.
std::wstring FxDelayHarmonizer::keyText(float x)
{
    return scaleTypeAt(2 * static_cast<int>(1000.0f * clampUnit(x)) + (minor ? 1 : 0)).name;
}

std::wstring FxDelayHarmonizer::customText(int index, float x)
{
    switch (index)
    {
    case Time: return timeText(x);
    case Offset:
    {
        const int c = offsetChoice(x);
        return c >= 0 ? kOffsetNames[c] : tenthsText(x);
    }
    case Key: return keyText(x);
    case Reserved: return L"0";
    default: break;
    }
    const int v = (index - voiceLevel(0)) / 3;
    if (index == voiceInterval(v))
        return signedText(intervalOf(x));
    return signedText(voices[v].octave);
}

std::wstring FxDelayHarmonizer::getParameterText(int index)
{
    if (index < 0 || index >= Count)
        return L"empty";
    return FxBase::getParameterText(index);
}

// Answers for an x that need not be the stored value: intervals and octaves are worked out from x,
// while time, repeats, mix and levels read as tenths.
std::wstring FxDelayHarmonizer::getParameterText(int index, float x)
{
    if (index == Sync || index == Scale || index == Offset || index == Key || index == Reserved)
        return FxBase::getParameterText(index, x); // the rows' own texts (valueTextFollowsRows below)
    if (index >= voiceLevel(0) && index < Count)
    {
        const int v = (index - voiceLevel(0)) / 3;
        if (index == voiceInterval(v))
            return signedText(intervalOf(x));
        if (index == voiceOctave(v))
            return signedText(x < 0.333f ? -1 : (x >= 0.666f && x <= 1.0f ? 1 : 0));
    }
    return tenthsText(x);
}

IFxCommon::TypeAndValueList FxDelayHarmonizer::getParameterTypeAndValueList(int index)
{
    // Steps of a thousandth, the coding that offsetChoice() and applyKey() read back.
    const auto steps = [](int count) {
        std::vector<float> values;
        for (int k = 0; k < count; ++k)
            values.push_back(0.001f * static_cast<float>(k));
        return values;
    };
    switch (index)
    {
    case Sync:
    case Scale: return {1, {0.0f, 1.0f}};
    case Offset: return {1, steps(kOffsetChoices)};
    case Key: return {1, steps(12)};
    case Reserved: return {1, steps(8)};
    default: break;
    }
    if (index >= voiceLevel(0) && index < Count)
    {
        const int v = (index - voiceLevel(0)) / 3;
        if (index == voiceInterval(v))
            return {1, std::vector<float>(std::begin(kIntervalValues), std::end(kIntervalValues))};
        if (index == voiceOctave(v))
            return {1, {0.0f, 0.5f, 1.0f}};
    }
    // The remaining knobs are continuous between these two ends.
    return {0, {0.0f, 1.0f}};
}

void FxDelayHarmonizer::reset()
{
    for (Voice& voice : voices)
    {
        voice.line.reset();
        voice.shifter.reset();
        voice.blocker.reset();
        // A NaN here would be fed back into the line for ever; a finite value is kept.
        if (!std::isfinite(voice.last))
            voice.last = 0.0f;
    }
}

// No jump here: the lines keep their echoes and glide to the new delays.
void FxDelayHarmonizer::onBpmChanged()
{
    applyTime();
}

// The target counts as well as the present level: a voice being turned up starts from 0 and would
// otherwise never wake.
bool FxDelayHarmonizer::audible(const Voice& voice)
{
    // Below -120 dB a fading level counts as gone.
    return voice.level.target > 0.0f || voice.level.now > 1.0e-6f;
}

// The zeros are written on every call, because the mix would otherwise add the voice's last block
// again. A level of exactly 0 makes a later return fade in from silence.
void FxDelayHarmonizer::rest(Voice& voice, int n)
{
    if (!voice.resting)
    {
        voice.resting = true;
        voice.level.now = 0.0f;
    }
    std::fill(voice.work.data, voice.work.data + n, 0.0f);
}

// Must come before runVoice(). The target may have moved while the line stood still, so the jump
// spares a glide from the old delay.
void FxDelayHarmonizer::wake(Voice& voice)
{
    if (!voice.resting)
        return;
    // Its echoes were never heard: it comes back with an empty line, at its delay.
    voice.resting = false;
    voice.shifter.reset();
    voice.blocker.reset();
    voice.line.reset();
    voice.line.jumpToTarget();
    voice.last = 0.0f;
}

// The line's last output returns through feedback: at 0.5, repeats come back at 1, 0.5 and 0.25 of
// the first height. Level is applied after the line, so turning a voice down does not change what
// it stores.
void FxDelayHarmonizer::runVoice(Voice& voice, const float* in, int n)
{
    float* out = voice.work.data;
    voice.shifter.process(in, out, n);
    voice.blocker.DCBlockProcess(out, out, n);
    for (int i = 0; i < n; ++i)
    {
        voice.level.now = gliderule::InFloat::next(voice.level.now, voice.level.target, 0.001f);
        // Only the shifted voice enters the line: the repeats keep the first echo's pitch.
        voice.last = voice.line.tick(out[i] + voice.feedback * voice.last);
        out[i] = voice.level.now * voice.last;
    }
}

void FxDelayHarmonizer::process(const ProcessParam& param)
{
    // Long host blocks run in pieces: the shifters restart only when the
    // host's block length changes, not between the pieces.
    for (Voice& voice : voices)
        voice.shifter.setHostBlockLength(param.iSamples);
    processPairWithFade(param, [&](int channels) {
        forEachPiece(param.iSamples, [&](int at, int n) {
            // With one channel, channels - 1 is 0, so both pointers name the same buffer.
            const float* inL = param.ppInputs[0] + at;
            const float* inR = param.ppInputs[channels - 1] + at;
            float* m = mono.data;
            for (int i = 0; i < n; ++i)
                m[i] = channels == 1 ? inL[i] : (inL[i] + inR[i]) * 0.5f;
            // Four shifters cost four times one: only voices that can be heard
            // run, and voice 1 whenever any does, since the others follow it.
            bool anyAudible = false;
            for (const Voice& voice : voices)
                anyAudible = anyAudible || audible(voice);
            if (anyAudible)
            {
                wake(voices[0]);
                runVoice(voices[0], m, n);
            }
            else
            {
                rest(voices[0], n);
            }
            // Read after voice 1 has run, so the others get the pitch of this very piece. If voice
            // 1 rested, so do the others, and the value goes unused.
            const float heard = voices[0].shifter.getHarmonizerMasterFreq();
            for (int v = 1; v < kVoices; ++v)
            {
                Voice& voice = voices[v];
                if (!audible(voice))
                {
                    rest(voice, n);
                    continue;
                }
                wake(voice);
                voice.shifter.setHarmonizerSlaveFreq(heard);
                runVoice(voice, m, n);
            }
            float* outL = param.ppOutputs[0] + at;
            float* outR = param.ppOutputs[channels - 1] + at;
            for (int i = 0; i < n; ++i)
            {
                // Wet and dry move 1 % of the way each sample: from 0 towards 1 they give 0.01,
                // then 0.0199.
                wet.now = delayHarmonizerSmoothStep(wet.now, wet.target, 0.01);
                dry.now = delayHarmonizerSmoothStep(dry.now, dry.target, 0.01);
                float voicesSum = 0.0f;
                for (const Voice& voice : voices)
                    voicesSum += voice.work.data[i];
                // Both inputs are read before either output is written, so the outputs may be the
                // input buffers.
                const float left = inL[i];
                const float right = inR[i];
                outL[i] = wet.now * voicesSum + dry.now * left;
                if (channels == 2)
                    outR[i] = voicesSum * wet.now + dry.now * right;
            }
        });
    });
}
