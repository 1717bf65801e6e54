/*
 * Adds two taps of the same input: a fixed reference and a swept one that carries the feedback.
 * Because the reference is itself delayed, the swept tap can move ahead of it as well as behind
 * it. Settings depend on each other in a chain: Mode sets the delay range and applies Delay, which
 * sets the target and applies Depth. The lines must be prepared before a reset, which also
 * computes the reference delay used by Depth and the sample loop.
 */
#include "MivoModulation/ModulationModule/fxMivoMod1Flanger.h"
#include "Core/Glide.h"

#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "MivoModulation/ModulationModule/ModulationKnobRows.h"
#include "Tables/Taper.h"

#include <algorithm>

namespace
{
constexpr ParameterRow kMivoMod1FlangerKnobs[MivoMod1Frame::Count] = {
    modknobs::syncRow(0.0f),       modknobs::customRow(0.001f), modknobs::customRow(0.05f), modknobs::customRow(0.0f),
    modknobs::secondRateRow(0.0f), modknobs::tenthsRow(0.8f),   modknobs::tenthsRow(0.5f),  modknobs::tenthsRow(1.0f),
    modknobs::customRow(0.0f),     modknobs::tenthsRow(0.0f),   modknobs::tenthsRow(0.0f),  modknobs::lowCutRow(0.0f),
    modknobs::tenthsRow(0.5f),
};

struct FlangerMode
{
    const wchar_t* name;
    float shortest; // s
    float longest;  // s
    float sign;
    bool narrow;
};
constexpr FlangerMode kModes[] = {
    {L"Positive Narrow Mode", 0.00005f, 0.001f, 1.0f, true},
    {L"Positive Wide Mode", 0.0005f, 0.0022f, 1.0f, false},
    {L"Negative Narrow Mode", 0.00005f, 0.001f, -1.0f, true},
    {L"Negative Wide Mode", 0.0005f, 0.0022f, -1.0f, false},
};
// The range a reset restores until knob 7 or 8 is applied again.
constexpr FlangerMode kResetRange = kModes[1];

constexpr float kMivoMod1FlangerLineSeconds = 0.006f;
// At 48 kHz this is 33.6 samples, cut to a whole 33.
constexpr float kReferenceSeconds = 0.0007f;
// Above this depth knob the swept tap passes the reference tap.
constexpr float kThroughZeroKnob = 0.9999f;
} // namespace

fxMivoMod1Flanger::fxMivoMod1Flanger() : MivoMod1Frame(kMivoMod1FlangerKnobs)
{
    for (Lines& l : lines)
        l.referenceOut.growTo(kMaxChunkSamples);
    start();
}

float fxMivoMod1Flanger::freeRate(float x) const
{
    // 0 to about 1 Hz over the first half of the knob, 1 to about 4 Hz over the second.
    if (x <= 0.5f)
        return audioTaper(2.0f * x);
    return 1.0f + 3.0f * audioTaper(2.0f * x - 1.0f);
}

void fxMivoMod1Flanger::applyOwnKnob(int index, float x)
{
    switch (index)
    {
    case Depth:
        throughZeroOn = x > kThroughZeroKnob;
        // At 48 kHz in wide mode with the longest delay, target is 105.6 samples. A knob of 0.5
        // gives 0.5 x 0.95 x 105.6, about 50, which is less than the delay, so a swing of that
        // size stays behind the reference. At 1 the depth is 33 + 105.6 = 138.6, and a full
        // negative swing brings the swept tap to position 1, the newest sample.
        depth = x * (throughZeroOn ? static_cast<float>(reference) + target : (narrow ? 0.9f : 0.95f) * target);
        sweep.setDepth(depth);
        break;
    case DepthRate: applySecondRate(x); break;
    case Mix: setMixTarget(taperGain(5, x)); break;
    case Delay:
    {
        // The cap keeps the target from passing the longest delay of the mode. In narrow mode a c
        // of 0.5 gives 0.525 ms, or 25.2 samples at 48 kHz.
        const float c = std::min(1.0f, taperGain(5, x));
        target = (shortest + (longest - shortest) * c) * LibCommon::sampleRate;
        reapply(Depth);
        break;
    }
    case Mode:
    {
        const FlangerMode& m = kModes[modknobs::fourWayChoice(x)];
        shortest = m.shortest;
        longest = m.longest;
        sign = m.sign;
        narrow = m.narrow;
        // All four mode values must be stored before this call, as Delay reads the range and Depth
        // then reads narrow.
        reapply(Delay);
        break;
    }
    case Feedback: feedback = std::min(1.0f, taperGain(5, x)); break;
    case StereoPhase: applyStereoPhase(x); break;
    default: break;
    }
}

std::wstring fxMivoMod1Flanger::ownText(int index, float x)
{
    if (index == Mode)
        return kModes[modknobs::fourWayChoice(x)].name;
    if (index == Depth)
    {
        // This is the same cut that applyOwnKnob uses, so the text and the sound switch together.
        if (x > kThroughZeroKnob)
            return L"(Through Zero On) 10.0";
        return wstringWithFormat(L"(Through Zero Off) %1.1f", static_cast<double>(10.0f * x));
    }
    return MivoMod1Frame::ownText(index, x);
}

void fxMivoMod1Flanger::prepareForRate()
{
    const int length = static_cast<int>(kMivoMod1FlangerLineSeconds * LibCommon::sampleRate);
    for (Lines& l : lines)
    {
        l.reference.prepare(length);
        l.swept.prepare(length);
    }
    resetWetLoop();
}

void fxMivoMod1Flanger::resetWetLoop()
{
    restartLfos();
    reference = static_cast<int>(kReferenceSeconds * LibCommon::sampleRate);
    shortest = kResetRange.shortest;
    longest = kResetRange.longest;
    target = longest * LibCommon::sampleRate;
    for (Lines& l : lines)
    {
        for (PedalDelayLine* line : {&l.reference, &l.swept})
        {
            line->reset();
            line->rewind();
        }
        // The delay starts on its target, so the first samples after a reset do not glide.
        l.delay = target;
        l.last = 0.0f;
    }
    restartMix();
}

void fxMivoMod1Flanger::runChannel(Lines& l, float* wet, const float* sweepValues, int n)
{
    const float* scale = secondValues.data;
    float* referenceOut = l.referenceOut.data;
    // Reads count behind the advanced write position: the reference tap sits F + 1 behind it.
    const float referenceTap = static_cast<float>(reference) + 1.0f;
    for (int j = 0; j < n; ++j)
    {
        const float x = wet[j];
        l.reference.write(x);
        l.swept.write(x);
        const float tap = l.reference.read(referenceTap);
        referenceOut[j] = tap;
        l.delay = gliderule::InFloat::next(l.delay, target, 0.01f);
        // m is the distance from the reference tap: zero puts both taps on the same sample, and a
        // negative value puts the swept tap ahead.
        const float m = (scale[j] + 0.5f) * sweepValues[j] + l.delay;
        // The fed-back sample enters the swept line at the reference tap.
        l.swept.addBehind(referenceTap, sign * feedback * l.last);
        // The read comes after the feedback is added, so a swept tap lying on the reference picks
        // it up in the same sample. Ahead of the reference it reads input that the feedback has
        // not reached yet.
        const float v = l.swept.read(referenceTap + m);
        l.last = v;
        // The sign acts here and in the feedback, while l.last is kept unsigned. With sign -1 and
        // feedback 0.5, an impulse of 1 leaves the swept tap as -1 and its first repeat as +0.5.
        wet[j] = tap + sign * v;
    }
}

void fxMivoMod1Flanger::runWet(int channelCount, int n)
{
    for (int c = 0; c < channelCount; ++c)
    {
        runChannel(lines[c], channels[c].wet.data, channels[c].sweep.data, n);
        runTone(channels[c], n);
    }
}
