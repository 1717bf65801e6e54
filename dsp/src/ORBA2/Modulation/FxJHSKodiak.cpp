/*
 * Applies a tremolo gain to each sample. Volume, rate and mix are set as targets and glide per
 * sample; the glided rate drives the envelope, whose value is snapped to a level, smoothed into
 * gain and clamped. The gain acts on the wet part of the blend, the volume on all of it. Speed and
 * Ratio share one rate target, so applying either computes it from both knobs.
 */
#include "ORBA2/Modulation/FxJHSKodiak.h"

#include "Core/Glide.h"
#include "Core/StringFormat.h"
#include "Core/UnitRange.h"

#include <cmath>

namespace
{
constexpr ParameterRow kJHSKodiakParameters[FxJHSKodiak::Count] = {
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()}, {nullptr, 0.0f, law::custom()},
    {nullptr, 0.6f, law::custom()}, {nullptr, 0.0f, law::custom()}, {nullptr, 0.0f, law::custom()},
};

// One point of a piecewise-linear curve. segmentOf searches upwards, so a table must list its
// knots by rising `at`.
struct JHSKodiakKnot
{
    double at;
    double value;
};

// Knob travel onto an even position, then the position onto Hz.
constexpr JHSKodiakKnot kTravel[] = {{0.0, 0.0},   {0.09, 0.13}, {0.18, 0.25}, {0.35, 0.38}, {0.5, 0.5},
                                     {0.65, 0.63}, {0.82, 0.75}, {0.91, 0.88}, {1.0, 1.0}};
constexpr JHSKodiakKnot kRate[] = {{0.0, 0.6}, {0.25, 0.8}, {0.5, 1.22}, {0.75, 4.87}, {1.0, 30.0}};

// Indexed by quarterOf, so entry i must describe the multiplier i + 1.
const wchar_t* const kJHSKodiakRatioTexts[] = {L"(KD)Ratio 4th", L"(KD)Ratio 8th", L"(KD)Ratio Triplet",
                                               L"(KD)Ratio 16th"};
const wchar_t* const kWaveTexts[] = {L"(KD)Wave Sine", L"(KD)Wave Rhythmic", L"(KD)Wave Square", L"(KD)Wave Ramp"};

// Quarters of the knob, each including its upper end: 0 .. 3.
int quarterOf(float knob)
{
    const float x = clampUnit(knob);
    if (x <= 0.25f)
        return 0;
    if (x <= 0.5f)
        return 1;
    return x <= 0.75f ? 2 : 3;
}

// The segment of `knots` holding x (its upper end included).
template <int N>
int segmentOf(double x, const JHSKodiakKnot (&knots)[N])
{
    // k stops at N - 2, so knot k + 1 exists even for an x past the last knot.
    int k = 0;
    while (k + 2 < N && x > knots[k + 1].at)
        ++k;
    return k;
}
} // namespace

FxJHSKodiak::FxJHSKodiak() : FxBase(kJHSKodiakParameters, Count)
{
    start();
}

float FxJHSKodiak::speedCurve(float knob)
{
    // A knob of 0.25 lies between 0.18 and 0.35, so t is 0.412 and p is 0.25 + 0.13 * 0.412 =
    // 0.304; between the rate knots 0.25 and 0.5 that gives u = 0.214 and 0.8 + 0.42 * 0.214 =
    // 0.89 Hz.
    const double x = clampUnit(knob);
    const int a = segmentOf(x, kTravel);
    const auto t = static_cast<float>((x - kTravel[a].at) * (1.0 / (kTravel[a + 1].at - kTravel[a].at)));
    const float p = static_cast<float>(kTravel[a].value)
                    + static_cast<float>(kTravel[a + 1].value - kTravel[a].value) * t;
    const int b = segmentOf(p, kRate);
    // The factor 4 is one over the 0.25 spacing of kRate, so those knots must stay evenly spaced.
    const auto u = static_cast<float>(4.0 * (static_cast<double>(p) - kRate[b].at));
    return static_cast<float>(kRate[b].value + (kRate[b + 1].value - kRate[b].value) * static_cast<double>(u));
}

int FxJHSKodiak::ratioMultiplier(float knob)
{
    return quarterOf(knob) + 1;
}

void FxJHSKodiak::prepareForRate()
{
    shape.restart();
    gain = 0.0f;
    // One-pole share for a 1 ms time constant: 1 - exp(-1 / 48), about 0.0206, at 48 kHz.
    gainShare = 1.0f - std::exp(-1.0f / static_cast<float>(0.001 * static_cast<double>(sampleRate)));
}

void FxJHSKodiak::applyParameter(int index, float x)
{
    switch (index)
    {
    case Volume: volumeTarget = static_cast<float>(std::pow(10.0, (30.0 * x - 15.0) / 20.0)); break;
    case Speed: rate = speedCurve(x) * static_cast<float>(ratioMultiplier(value(Ratio))); break;
    case Ratio: applyParameter(Speed, value(Speed)); break;
    case Mix: mixTarget = x; break;
    case Wave: shape.setWave(static_cast<KodiakEnvelope::Wave>(quarterOf(x))); break;
    default: break;
    }
}

void FxJHSKodiak::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        volume = gliderule::InDouble::next(volume, volumeTarget, 0.01);
        rateNow = gliderule::InDouble::next(rateNow, rate, 0.01);
        mix = gliderule::InFloat::next(mix, mixTarget, 0.01f);

        const float e = shape.next(rateNow);
        gain = gliderule::InFloat::next(gain, shape.quantised(e), gainShare);
        // The negated test also catches NaN, and it lifts the gain from 0 to kLow on the first
        // sample after prepareForRate.
        if (!(gain > KodiakEnvelope::kLow))
            gain = KodiakEnvelope::kLow;
        else if (gain > KodiakEnvelope::kHigh)
            gain = KodiakEnvelope::kHigh;

        const float x = in[i];
        out[i] = ((1.0f - mix) * x + gain * x * mix) * volume;
    }
}

std::wstring FxJHSKodiak::customText(int index, float stored)
{
    const float x = clampUnit(stored);
    switch (index)
    {
    case Volume: return wstringWithFormat(L"(KD)Volume %1.1f", static_cast<double>(10.0f * stored));
    case Speed:
        return wstringWithFormat(L"(KD)Speed %1.2f Hz",
                                 static_cast<double>(speedCurve(x) * static_cast<float>(ratioMultiplier(value(Ratio)))));
    case Ratio: return kJHSKodiakRatioTexts[quarterOf(x)];
    case Mix: return wstringWithFormat(L"(KD)Mix %1.1f", static_cast<double>(10.0f * stored));
    case Wave: return kWaveTexts[quarterOf(x)];
    case Bpm: return x > 0.5f ? L"(KD)BPM ON" : L"(KD)BPM OFF";
    default: break;
    }
    return FxBase::customText(index, stored);
}
