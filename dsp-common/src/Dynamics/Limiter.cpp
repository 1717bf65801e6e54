#include "Dynamics/Limiter.h"

#include "Core/Decibels.h"
#include "Core/Glide.h"
#include "Core/VectorOps.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Below this envelope the level counts as silence (-100 dB).
constexpr float kSilentEnvelope = 1.0e-5f;
constexpr float kSilentLevelDb = -100.0f;
// Per-sample share of the way the gain and threshold move toward their targets.
constexpr float kGlide = 0.01f;
// Envelopes this far below the threshold (-0.009 dB) act on nothing whatever
// the rounding of the level in dB, so that level is not computed for them.
constexpr double kQuietMargin = 1.0 - 1.0e-3;

typedef float LimiterFloats4 __attribute__((vector_size(16)));
typedef std::int32_t LimiterInts4 __attribute__((vector_size(16)));

// True when some envelope is not below `quiet` (a NaN counts); four lanes at
// a time without a branch.
bool someEnvelopeActs(const float* envelopes, float quiet, int n)
{
    LimiterInts4 acts = {0, 0, 0, 0};
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        LimiterFloats4 e;
        std::memcpy(&e, envelopes + i, sizeof e);
        acts |= ~(e < quiet);
    }
    bool some = (acts[0] | acts[1] | acts[2] | acts[3]) != 0;
    for (; i < n; ++i)
        some = some || !(envelopes[i] < quiet);
    return some;
}
} // namespace

void Limiter::setAttack(float v)
{
    attackTime = (99.5f * v + 0.5f) / 1000.0f;
    follower.setAttack(attackTime, sampleRate);
}

void Limiter::setRelease(float v)
{
    releaseTime = (1980.0f * v + 20.0f) / 1000.0f;
    follower.setRelease(releaseTime, sampleRate);
}

void Limiter::setThreshold(float v)
{
    thresholdDbTarget = (1.0f - v) * 30.0f - 20.0f;
    quietLevel = quietBelow(thresholdDbTarget);
}

void Limiter::setRatio(float v)
{
    ratio = 90.0f * v + 10.0f;
}

void Limiter::setGain(float v)
{
    gainTarget = dbToGain(24.0f * v - 12.0f);
}

void Limiter::process(const float* in, float* out, int n)
{
    if (glidesRest())
        processAtRest(in, out, n);
    else
        processWhileGliding(in, out, n);
}

bool Limiter::glidesRest() const
{
    const auto rests = [](float current, float target) { return current + kGlide * (target - current) == current; };
    return rests(currentGain, gainTarget) && rests(currentThresholdDb, thresholdDbTarget);
}

float Limiter::quietBelow(float thresholdDb)
{
    return static_cast<float>(dbToGainDouble(thresholdDb) * kQuietMargin);
}

// The share of the gain left after the reduction for an envelope at or above quietLevel.
float Limiter::reductionFor(float envelope, float slope) const
{
    const float levelDb = envelope < kSilentEnvelope ? kSilentLevelDb : 20.0f * std::log10(envelope);
    // The target threshold decides whether to act; the smoothed one how much.
    const float reductionDb = thresholdDbTarget > levelDb ? 0.0f : (levelDb - currentThresholdDb) * slope;
    return reductionDb == 0.0f ? 1.0f : dbToGain(reductionDb);
}

void Limiter::processWhileGliding(const float* in, float* out, int n)
{
    const float slope = 1.0f / ratio - 1.0f;
    const float quiet = quietLevel;
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        currentGain = gliderule::InFloat::next(currentGain, gainTarget, kGlide);
        currentThresholdDb = gliderule::InFloat::next(currentThresholdDb, thresholdDbTarget, kGlide);
        const float envelope = follower.process(x);
        out[i] = envelope < quiet ? currentGain * x : currentGain * reductionFor(envelope, slope) * x;
    }
}

void Limiter::processAtRest(const float* in, float* out, int n)
{
    // processWhileGliding's steps without the glides that no longer move, in
    // passes: the envelope follower is recursive; the reduction is not.
    for (int at = 0; at < n; at += kPassLength)
    {
        const int m = n - at < kPassLength ? n - at : kPassLength;
        float envelopes[kPassLength];
        follower.process(in + at, envelopes, m);
        applyReduction(in + at, envelopes, out + at, m);
    }
}

void Limiter::applyReduction(const float* in, float* envelopes, float* out, int m) const
{
    // For the quiet samples (nearly all of them) the reduction is exactly 1,
    // as g x = (g 1) x; a block of them only is one product per sample.
    const float slope = 1.0f / ratio - 1.0f;
    const float quiet = quietLevel;
    const float gain = currentGain;
    if (!someEnvelopeActs(envelopes, quiet, m))
    {
        vops::lanes::each(
            out, m, [gain](auto& y, const auto& x) { y = gain * x; }, in);
        return;
    }
    float* reduction = envelopes;
    for (int i = 0; i < m; ++i)
        if (!(envelopes[i] < quiet))
            reduction[i] = reductionFor(envelopes[i], slope);
        else
            reduction[i] = 1.0f;
    vops::lanes::each(
        out, m, [gain](auto& y, const auto& r, const auto& x) { y = gain * r * x; }, reduction, in);
}

void Limiter::processPair(Limiter& a, Limiter& b, const float* inA, const float* inB, float* outA, float* outB, int n)
{
    if (!a.glidesRest() || !b.glidesRest())
    {
        a.process(inA, outA, n);
        b.process(inB, outB, n);
        return;
    }
    for (int at = 0; at < n; at += kPassLength)
    {
        const int m = n - at < kPassLength ? n - at : kPassLength;
        float envelopesA[kPassLength], envelopesB[kPassLength];
        PeakFollower::processPair(a.follower, b.follower, inA + at, inB + at, envelopesA, envelopesB, m);
        a.applyReduction(inA + at, envelopesA, outA + at, m);
        b.applyReduction(inB + at, envelopesB, outB + at, m);
    }
}
