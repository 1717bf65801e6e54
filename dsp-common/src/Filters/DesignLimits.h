#pragma once

// Limits every filter design keeps, whatever frequency, Q or gain its caller asks for.
//
// Several voicings ask for corners of 12-16 kHz; at 22050 and 32000 Hz those lie
// at or beyond half the sample rate, where sin(w) turns negative and the
// cookbook sections become unstable. Corners are therefore held just under
// 0.49 x rate (no change at 44.1 kHz and above for any audible corner), and
// negative or missing corners and Q values are held at small positive limits.
namespace filterlimits
{
// Highest corner a design uses, as a fraction of the sample rate.
inline constexpr float kHighestCornerFraction = 0.4899f;
// Lowest corner of a second-order design: at 0 Hz or below the sine of the
// angle is 0 or negative and the poles leave the unit circle.
inline constexpr float kLowestBiquadCornerHz = 1.0f;
// Smallest Q (and shelf slope factor) a design accepts: 0 would divide by zero.
inline constexpr float kSmallestQ = 0.001f;

// Corner of a second-order section: within [kLowestBiquadCornerHz, 0.4899 rate].
inline float biquadCorner(float f, float rate)
{
    const float highest = kHighestCornerFraction * rate;
    if (!(f > kLowestBiquadCornerHz)) // also catches NaN
        f = kLowestBiquadCornerHz;
    return f < highest ? f : highest;
}

// Corner of a first-order section: within [0, 0.4899 rate]; a negative corner
// would put the pole outside the unit circle.
inline float onePoleCorner(float f, float rate)
{
    const float highest = kHighestCornerFraction * rate;
    if (!(f > 0.0f))
        return 0.0f;
    return f < highest ? f : highest;
}

// Gain of a section in dB: within +-kHighestGainDb, NaN counting as the lower
// limit. Far beyond any design (deep correction notches included); a larger
// gain would overflow the coefficients.
inline constexpr float kHighestGainDb = 600.0f;
inline float sectionGainDb(float db)
{
    if (!(db > -kHighestGainDb))
        return -kHighestGainDb;
    return db < kHighestGainDb ? db : kHighestGainDb;
}

inline float positiveQ(float q)
{
    return q > kSmallestQ ? q : kSmallestQ;
}
} // namespace filterlimits
