/*
 * Turns a sample counter into sweep values: the rate and depth glide, the counter gives an angle
 * or a place in a whole-sample period, and shapeAt makes the wave from it. updateCnt must follow
 * each value, as it moves the counter on and restarts it after a full cycle. The pulse waves also
 * carry their level from sample to sample, separately for the main and the shifted sweep. The
 * rotary form skips shapeAt and the depth.
 */
#include "Modulation/LFO.h"
#include "Core/Glide.h"

#include "Core/LibCommon.h"

#include <climits>
#include <cmath>

namespace
{
constexpr float kEndlessPeriod = 2147483648.0f; // 2^31

// Truncation that saturates instead of overflowing (NaN counts as 0).
int saturatingInt(float v)
{
    if (!(v > static_cast<float>(INT_MIN)))
        return v < 0.0f ? INT_MIN : 0;
    // INT_MAX rounds up to 2^31 as a float, so the test is against 2^31 itself.
    if (!(v < kEndlessPeriod))
        return INT_MAX;
    return static_cast<int>(v);
}

// Indexed by type. 7 and 8 share their names with 2 and 3 but slew at slowSlope.
constexpr const wchar_t* kLFOTypeNames[] = {L"Triangle", L"Sine",   L"Pulse", L"Rounded Pulse", L"SawUp",
                                            L"SawDown",  L"Cosine", L"Pulse", L"Rounded Pulse"};
} // namespace

void LFO::setSampleRate(float rate)
{
    sampleRate = rate;
    onSampleRateChanged();
}

void LFO::onSampleRateChanged()
{
    // A full swing from -1 to 1 takes 1 ms here and 70 ms below: 44.1 and 3087 samples at 44100
    // Hz.
    fastSlope = 2.0f / (0.001f * sampleRate);
    slowSlope = 2.0f / (0.07f * sampleRate);
    setRotaryAcceleration(accelerationMs);
}

void LFO::setRotaryAcceleration(float ms)
{
    accelerationMs = ms;
    accelerationCoeff = 1.0f - std::exp(-1.0f / (ms * sampleRate * 0.001f));
}

void LFO::reset()
{
    counter = 0;
    smoothedRate = 0.0f;
    smoothedDepth = 0.0f;
}

std::wstring LFO::getTypeName() const
{
    return type >= 0 && type < 9 ? kLFOTypeNames[type] : L"??";
}

LFO::Period LFO::period() const
{
    // A smoothed rate of 0 gives infinity, which counts as endless. 2 Hz at 44100 Hz gives 22050
    // samples.
    const float quotient = sampleRate / smoothedRate;
    if (!(quotient < kEndlessPeriod))
        return {true, INT_MAX};
    // At least one sample, whatever the owner asks.
    return {false, quotient >= 1.0f ? static_cast<int>(quotient) : 1};
}

float LFO::pulseStep(float pulse) const
{
    if (type == 2)
        return fastSlope;
    // Fast through the middle, 50 times slower near the ends: at 44100 Hz the last 0.2 takes about
    // 220 samples, which rounds the corners.
    if (type == 3)
        return pulse > -0.8f && pulse < 0.8f ? fastSlope : fastSlope * 0.02f;
    return slowSlope;
}

float LFO::shapeAt(int position, float& pulse, float angle, const Period& p) const
{
    switch (type)
    {
    case 0:
    case 4:
    case 5:
    {
        // A stopped sweep rests at the end of its first endless period.
        if (p.endless)
            return 1.0f;
        const float split = type == 0 ? duty : (type == 4 ? 0.9f : 0.1f);
        const int r = position % p.length;
        const int d = static_cast<int>(static_cast<float>(p.length) * split);
        // Rises over d samples, then falls over the rest. For SawUp with a length of 100, d is 90:
        // r = 45 gives 0, r = 90 the peak of 1 and r = 95 gives 0 again. A length of 1 makes d 0,
        // and the first division is never reached.
        const float u = r < d ? static_cast<float>(r) / static_cast<float>(d)
                              : 1.0f - static_cast<float>(r - d) / static_cast<float>(p.length - d);
        return 2.0f * u - 1.0f;
    }
    case 2:
    case 3:
    case 7:
    case 8:
    {
        const float s = pulseStep(pulse);
        // Low for the duty part of the period, then high. An endless period counts as high, so the
        // level climbs to 1 and stays.
        const bool low = !p.endless && position % p.length < static_cast<int>(static_cast<float>(p.length) * duty);
        if (low)
            pulse = pulse - s < -1.0f ? -1.0f : pulse - s;
        else
            pulse = pulse + s > 1.0f ? 1.0f : pulse + s;
        return pulse;
    }
    case 6: return std::cos(angle);
    default: return std::sin(angle);
    }
}

float LFO::getValue()
{
    smoothedRate = gliderule::InFloat::next(smoothedRate, rate, 0.01f);
    smoothedDepth = gliderule::InFloat::next(smoothedDepth, depth, 0.01f);
    // The whole count times the current rate, not a running sum, so a rate glide also rescales the
    // part of the cycle already covered.
    const float angle = static_cast<float>(counter) * (smoothedRate * LibCommon::twoPi) / sampleRate + phaseOffset;
    return shapeAt(counter, pulseState, angle, period()) * smoothedDepth;
}

void LFO::updateCnt()
{
    // Saturates while a stopped sweep lasts longer than 2^31 samples.
    if (counter < INT_MAX)
        ++counter;
    if (static_cast<float>(counter) * smoothedRate >= sampleRate)
        counter = 0;
}

void LFO::getVector(float* out, int count)
{
    for (int i = 0; i < count; ++i)
    {
        out[i] = getValue();
        updateCnt();
    }
}

void LFO::getVectorsPeriodShift(float* out, float* shifted, int count)
{
    for (int i = 0; i < count; ++i)
    {
        smoothedRate = gliderule::InFloat::next(smoothedRate, rate, 0.001f);
        smoothedDepth = gliderule::InFloat::next(smoothedDepth, depth, 0.01f);
        smoothedPeriodShift = gliderule::InFloat::next(smoothedPeriodShift, periodShift, 0.001f);
        const Period p = period();
        const float step = smoothedRate * LibCommon::twoPi;
        const float main =
            shapeAt(counter, pulseState, static_cast<float>(counter) * step / sampleRate + phaseOffset, p);
        // A negative count would give a negative remainder in shapeAt, so the position is held at
        // 0; the angle can stay negative.
        const float other = shapeAt(shiftedCounter < 0 ? 0 : shiftedCounter, shiftedPulseState,
                                    static_cast<float>(shiftedCounter) * step / sampleRate, p);
        out[i] = main * smoothedDepth;
        shifted[i] = other * smoothedDepth;
        updateCnt();
        // A shift of 0.25 at 2 Hz and 44100 Hz adds 5512.5 samples. A smoothed rate of 0 makes
        // this infinite or NaN, which saturatingInt turns into a valid int.
        shiftedCounter = saturatingInt(smoothedPeriodShift * (sampleRate / smoothedRate) + static_cast<float>(counter));
    }
}

void LFO::getVectorRotary(float* out, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // The only place where phaseOffset moves; getValue and the main sweep of
        // getVectorsPeriodShift add whatever it was left at.
        phaseOffset = gliderule::InFloat::next(phaseOffset, phase, accelerationCoeff);
        smoothedRate = gliderule::InFloat::next(smoothedRate, rate, accelerationCoeff);
        const float angle = static_cast<float>(counter) * (smoothedRate * LibCommon::twoPi) / sampleRate + phaseOffset;
        out[i] = type == 6 ? std::cos(angle) : std::sin(angle);
        updateCnt();
    }
}
