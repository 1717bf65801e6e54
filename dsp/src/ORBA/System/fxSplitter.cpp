/*
 * Splits the input into paths A and B in one of three ways: plain copies chosen by the route, a
 * crossover with the highs on A and the lows on B, or a level split that moves the signal
 * gradually between them. applyParameter turns the knobs into the mode, route, filters and
 * threshold that process reads, and prepareForRate sets the level split's timing. The envelope and
 * weightB carry over between blocks, so the level split continues smoothly from one to the next.
 */
#include "ORBA/System/fxSplitter.h"
#include "Core/Glide.h"

#include "Common/System/TwoPaths.h"
#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/StringFormat.h"
#include "Dynamics/EnvelopeCoefficient.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr ParameterRow kSplitterParameters[fxSplitter::Count] = {
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.0f, law::custom()},
};

constexpr double kSplitterAttackSeconds = 0.02;
constexpr double kSplitterReleaseSeconds = 0.2;
constexpr double kRampSeconds = 0.5;

// Three-way choices travel as 0, 0.001 and 0.002; the thresholds sit between.
int threeWay(float x)
{
    return x < 0.0005f ? 0 : (x < 0.0015f ? 1 : 2);
}

float thresholdDb(float x)
{
    // Knob 0 is -60 dB, 0.5 is -30 dB and 1 is 0 dB.
    return 60.0f * x - 60.0f;
}
} // namespace

fxSplitter::fxSplitter() : FxBase(kSplitterParameters, Count)
{
    valueTextFollowsRows = true;
    start();
}

float fxSplitter::crossoverHz(float x)
{
    const double v = x;
    // A fitted curve that gives the low frequencies more of the knob's travel: 0 gives 100 Hz, 0.5
    // about 279 Hz and 1 about 1951 Hz.
    const double shape = 1.10445688471751 * v * v * v * v - 0.250596548961738 * v * v * v + 0.015714188195984 * v * v
                         + 0.104723672082216 * v;
    return static_cast<float>(shape) * 1900.0f + 100.0f;
}

void fxSplitter::prepareForRate()
{
    attack = envelopeCoefficient(kSplitterAttackSeconds, LibCommon::sampleRate);
    release = envelopeCoefficient(kSplitterReleaseSeconds, LibCommon::sampleRate);
    // The change in weight per sample. At 48000 Hz it is 1/24000, so a full move from one path to
    // the other takes half a second.
    rampStep = static_cast<float>(1.0 / (kRampSeconds * LibCommon::sampleRate));
}

void fxSplitter::applyParameter(int index, float value)
{
    switch (index)
    {
    case Mode: split = static_cast<Split>(threeWay(value)); break;
    case Destination: route = static_cast<Route>(threeWay(value)); break;
    case Crossover:
    {
        const float f = crossoverHz(value);
        for (int c = 0; c < 2; ++c)
        {
            // Both filters take the same frequency, so the two bands meet at the crossover.
            highPass[c].setHP(0.0f, f, 4.0f);
            lowPass[c].setLP(0.0f, f, 4.0f);
        }
        break;
    }
    case Threshold: thresholdGain = dbToGain(thresholdDb(value)); break;
    default: break;
    }
}

std::wstring fxSplitter::customText(int index, float value)
{
    static const wchar_t* const kModes[] = {L"Signal", L"Freq", L"Level"};
    static const wchar_t* const kRoutes[] = {L"LeftOut", L"LeftRightOut", L"RightOut"};
    switch (index)
    {
    case Mode: return kModes[threeWay(value)];
    case Destination: return kRoutes[threeWay(value)];
    case Crossover:
    {
        const float f = crossoverHz(row(index).law.held(value));
        return f >= 1000.0f ? wstringWithFormat(L"%.2fKHz", f / 1000.0f) : wstringWithFormat(L"%.0fHz", f);
    }
    default: return wstringWithFormat(L"%.1fdB", thresholdDb(row(index).law.held(value)));
    }
}

IFxCommon::TypeAndValueList fxSplitter::getParameterTypeAndValueList(int index)
{
    // These values are the ones threeWay maps to 0, 1 and 2.
    if (index == Mode || index == Destination)
        return {1, {0.0f, 0.001f, 0.002f}};
    return FxBase::getParameterTypeAndValueList(index);
}

void fxSplitter::reset()
{
    clearStates(highPass, lowPass);
    // The level split's state survives a reset unless a non-finite sample broke it.
    if (!std::isfinite(envelope) || !std::isfinite(weightB))
    {
        // Both values are updated from their own last value, so a NaN would never leave by itself.
        // The restart point shares the signal equally between the paths.
        envelope = 0.5f;
        weightB = 0.5f;
    }
}

void fxSplitter::splitPlain(float* in, float* a, float* b, int n) const
{
    const size_t bytes = sizeof(float) * static_cast<size_t>(n);
    // b first: a may be the input buffer itself.
    if (route == Route::AOnly)
        std::memset(b, 0, bytes);
    else
        std::memmove(b, in, bytes);
    // When a is the input buffer it already holds the samples and needs no copy.
    if (route == Route::BOnly)
        std::memset(a, 0, bytes);
    else if (a != in)
        std::memmove(a, in, bytes);
}

void fxSplitter::splitByLevel(const float* const* in, float* const* a, float* const* b, int channels, int n)
{
    for (int i = 0; i < n; ++i)
    {
        // The larger signed sample, as the detector has always taken it.
        const float d = channels == 2 ? std::max(in[0][i], in[1][i]) : in[0][i];
        // The envelope falls a little on each sample, then moves toward the input only if that is
        // higher. Negative samples therefore never raise a positive envelope.
        envelope -= release * envelope;
        if (d > envelope)
            envelope = gliderule::InFloat::next(envelope, d, attack);
        // Above the threshold the signal drifts to path A, otherwise to B. Only the weight's
        // direction switches at the threshold, so a crossing makes no jump in level.
        if (envelope > thresholdGain && weightB > 0.0f)
            weightB -= rampStep;
        else if (envelope <= thresholdGain && weightB < 1.0f)
            weightB += rampStep;
        for (int c = 0; c < channels; ++c)
        {
            // The input is read before either output is written, since a may share its buffer. The
            // weights add up to 1: with weightB at 0.25, A gets 0.75 of the sample.
            const float x = in[c][i];
            b[c][i] = weightB * x;
            a[c][i] = (1.0f - weightB) * x;
        }
    }
}

void fxSplitter::process(const ProcessParam& param)
{
    if (param.iSamples <= 0 || param.iChannels < 1)
        return;
    const TwoPaths paths = TwoPaths::of(param);
    const int n = param.iSamples;
    processWithFade(param.ppInputs, param.ppOutputs, n, paths.channels, [&] {
        if (!paths.separate)
        {
            // Without separate paths nothing is split, and the input goes through whole whatever
            // the mode.
            for (int c = 0; c < paths.channels; ++c)
                if (paths.outA[c] != paths.inA[c])
                    std::memmove(paths.outA[c], paths.inA[c], sizeof(float) * static_cast<size_t>(n));
            return;
        }
        if (split == Split::ByLevel)
        {
            // Both channels are handled in one call because they share one envelope and one
            // weight, which keeps the stereo balance intact.
            splitByLevel(paths.inA, paths.outA, paths.outB, paths.channels, n);
            return;
        }
        for (int c = 0; c < paths.channels; ++c)
        {
            if (split == Split::Plain)
            {
                splitPlain(paths.inA[c], paths.outA[c], paths.outB[c], n);
            }
            else
            {
                // Low-pass first: path A's output may be the input buffer.
                lowPass[c].process(paths.inA[c], paths.outB[c], n);
                highPass[c].process(paths.inA[c], paths.outA[c], n);
            }
        }
    });
}
