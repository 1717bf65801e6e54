/*
 * Turns a pedal position into the coefficients of one swept wah section. sweepPoint() bends the
 * position into a sweep share and a curve value, centreHz() and section() turn those into a filter
 * design, and SectionCache::at() runs the chain and keeps the last result. The cache is the one
 * piece of state; it can compare inputs alone because the design depends on nothing else.
 */
#include "ORBA2/Filter/WahHDSweep.h"

#include "Tables/Taper.h"

#include <bit>
#include <cmath>

namespace wahhd
{
namespace
{
// Polynomials in p, evaluated in double and stored as float.
float resonanceCurve(double p)
{
    return static_cast<float>(4.2198055435795796 * p - 7.5541688896300903 * p * p + 6.5048833173168497 * p * p * p
                              - 2.1706966437559498 * p * p * p * p);
}

float peakingCurve(double p)
{
    return static_cast<float>(2.1152706095436198 * p - 1.8343599286129699 * p * p + 0.94106281652210599 * p * p * p
                              - 0.22107451031703801 * p * p * p * p);
}

// The band-pass type is a +40 dB peak, the peaking type a +20 dB one, each
// lowered by the sweep's offset.
constexpr float kBandPassPeakDb = 40.0f;
constexpr float kPeakingPeakDb = 20.0f;
} // namespace

SweepPoint sweepPoint(float s, float heelDb, float toeDb)
{
    const float p = static_cast<float>(std::pow(static_cast<double>(audioTaper(s)), 1.3));
    const float c = resonanceCurve(p);
    // The curve is clamped here so the offset stays between heel and toe; point.c keeps the raw
    // value for the low-pass resonance. With heel 0 dB, toe -6 dB and c = 0.5 the offset is -3 dB.
    const float held = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
    return {p, c, (1.0f - held) * heelDb + held * toeDb};
}

float centreHz(float p, float lowHz, float highHz)
{
    const float f = lowHz + p * (highHz - lowHz);
    // The negated test also sends a NaN centre to lowHz.
    return !(f > lowHz) ? lowHz : (f < highHz ? f : highHz);
}

BiquadCoeffs section(int type, const SweepPoint& point, float hz, float k, float rate)
{
    switch (type)
    {
    case LowPass: return biquad::lowPass(point.offsetDb, hz, (8.5f - 5.0f * point.c) * k, rate);
    case BandPass: return biquad::peak(kBandPassPeakDb + point.offsetDb, hz, (0.4f - 0.1f * point.p) * k, rate);
    default: return biquad::peak(kPeakingPeakDb + point.offsetDb, hz, (2.0f - 1.5f * peakingCurve(point.p)) * k, rate);
    }
}

const BiquadCoeffs& SectionCache::at(int type, float s, float heelDb, float toeDb, float lowHz, float highHz, float k,
                                     float rate)
{
    const std::array<uint32_t, 8> now = {static_cast<uint32_t>(type),    std::bit_cast<uint32_t>(s),
                                         std::bit_cast<uint32_t>(heelDb), std::bit_cast<uint32_t>(toeDb),
                                         std::bit_cast<uint32_t>(lowHz),  std::bit_cast<uint32_t>(highHz),
                                         std::bit_cast<uint32_t>(k),      std::bit_cast<uint32_t>(rate)};
    // Comparing bits lets a NaN setting match itself, so it does not force a design on every call;
    // valid covers the first call.
    if (!valid || now != key)
    {
        const SweepPoint point = sweepPoint(s, heelDb, toeDb);
        coefficients = section(type, point, centreHz(point.p, lowHz, highHz), k, rate);
        key = now;
        valid = true;
    }
    return coefficients;
}
} // namespace wahhd
