#pragma once

// The soft-knee clipper of the Klon remodel and the measured-response drives:
// linear up to magnitude 0.9, then bending towards 0.9 + 0.70794576 / 5 =
// 1.04158915; odd-symmetric. Single precision, in the defined order.

inline constexpr float kSoftKneePoint = 0.9f;

// The magnitude curve S(a) for a >= 0.
inline float softKneeMagnitude(float a)
{
    if (a > kSoftKneePoint)
        a = kSoftKneePoint + 0.70794576f * (a - kSoftKneePoint) / ((a - kSoftKneePoint) * 5.0f + 1.0f);
    return a;
}

// sign(x) S(|x|) gain, the sign -1 for x < 0 and +1 otherwise.
inline float softKneeClip(float x, float gain)
{
    const float sign = x < 0.0f ? -1.0f : 1.0f;
    const float a = x < 0.0f ? -x : x;
    return sign * softKneeMagnitude(a) * gain;
}
