/*
 * Generates one envelope value per call in one of four shapes and snaps values to fixed levels.
 * next() hands over to the shape's function, which sets e and moves the counters; the rate is read
 * afresh on each call, so a glide takes effect at once. Sine and Square wrap n in advancePeriod,
 * Ramp wraps it itself, and Rhythmic counts a whole bar in n, with step s and position j.
 */
#include "ORBA2/Modulation/KodiakEnvelope.h"

#include "Core/LibCommon.h"

#include <climits>
#include <cmath>

namespace
{
constexpr float kSineSquareLevels[] = {0.4f, 0.76f, 0.94f, 1.12f};
constexpr float kRampLevels[] = {0.4f, 0.49f, 0.58f, 0.67f, 0.76f, 0.85f, 0.94f, 1.03f, 1.12f};

// A period in whole samples; a rate still gliding up from 0 gives a very long
// one rather than an overflow.
int wholeSamples(double samples)
{
    // The negated test sends infinity and NaN to the cap too; casting them to int would be
    // undefined.
    if (!(samples < static_cast<double>(INT_MAX / 2)))
        return INT_MAX / 2;
    return samples < 1.0 ? 1 : static_cast<int>(samples);
}

template <int N>
float snap(float e, const float (&levels)[N])
{
    if (!(e >= levels[0]) || e > levels[N - 1])
        return e;
    for (int i = 0; i + 1 < N; ++i)
    {
        const float lo = levels[i];
        const float hi = levels[i + 1];
        if (e <= hi)
            return e - lo <= hi - e ? lo : hi;
    }
    return e;
}
} // namespace

void KodiakEnvelope::setWave(Wave w)
{
    shape = w;
    restart();
}

void KodiakEnvelope::restart()
{
    n = 0;
    s = 0;
    j = 0;
}

float KodiakEnvelope::next(float rateHz)
{
    switch (shape)
    {
    case Sine: return sine(rateHz);
    case Square: return square(rateHz);
    case Ramp: return ramp(rateHz);
    case Rhythmic: return rhythmic(rateHz);
    }
    return e;
}

void KodiakEnvelope::advancePeriod(float rateHz)
{
    ++n;
    if (!(static_cast<float>(n) * rateHz < LibCommon::sampleRate) && rateHz > 0.0f)
        n = 0;
    if (n == INT_MAX / 2) // a rate stuck at 0
        n = 0;
}

float KodiakEnvelope::sine(float rateHz)
{
    const float angle = static_cast<float>(n) * (LibCommon::pi * 2.0f) * rateHz / LibCommon::sampleRate;
    e = kLow + (kHigh - kLow) * (std::sin(angle) + 1.0f) * 0.5f;
    advancePeriod(rateHz);
    return e;
}

float KodiakEnvelope::square(float rateHz)
{
    const int period = wholeSamples(static_cast<double>(LibCommon::sampleRate / rateHz));
    // period is cut to whole samples while advancePeriod compares the exact product, so n can
    // reach period; the modulo folds it back to the start.
    e = n % period < static_cast<int>(static_cast<float>(period) * 0.5f) ? kHigh : kLow;
    advancePeriod(rateHz);
    return e;
}

float KodiakEnvelope::ramp(float rateHz)
{
    const int period = wholeSamples(static_cast<double>(LibCommon::sampleRate) * (1.0 / static_cast<double>(rateHz)));
    const float p = static_cast<float>(period);
    if (static_cast<float>(n) < 0.25f * p)
        e = kLow;
    else if (static_cast<float>(n) < 0.75f * p)
    {
        // e climbs by adding to its last value, so it relies on the first quarter having set it to
        // kLow.
        const float span = 0.55f * p - 1.0f;
        e += (kHigh - kLow) / (span > 1.0f ? span : 1.0f);
    }
    else
        e = kHigh;
    if (++n >= period)
        n = 0;
    return e;
}

float KodiakEnvelope::rhythmic(float rateHz)
{
    const float bar = static_cast<float>(wholeSamples(static_cast<double>(LibCommon::sampleRate / (rateHz * 0.25f))));
    const float unit = bar / 32.0f;
    const int end = static_cast<int>(Kodiak_boundris_Tab[s] * unit);
    if (n < end)
    {
        const float span = Kodiak_segment_Tab[s] * unit - 1.0f;
        e = Kodiak_env_start_Tab[s]
            + (Kodiak_env_target_Tab[s] - Kodiak_env_start_Tab[s]) * static_cast<float>(j) / (span > 1.0f ? span : 1.0f);
        ++n;
        ++j;
    }
    // Tested again rather than as an else, because the step above may just have reached its end.
    // When a rising rate puts end below n, e holds and one step is passed per call until s catches
    // up.
    if (n >= end)
    {
        j = 0;
        if (++s >= kSteps)
        {
            s = 0;
            n = 0;
        }
    }
    return e;
}

float KodiakEnvelope::quantised(float value) const
{
    switch (shape)
    {
    case Sine:
    case Square: return snap(value, kSineSquareLevels);
    case Ramp: return snap(value, kRampLevels);
    case Rhythmic: break;
    }
    return value;
}
