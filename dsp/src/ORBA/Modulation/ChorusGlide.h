#pragma once

// Per-sample glide of the choruses' rates, depths and levels: the difference in
// float, the step in double, the result rounded to float.
inline float chorusGlide(float value, float target, double share)
{
    return static_cast<float>(static_cast<double>(value) + static_cast<double>(target - value) * share);
}
