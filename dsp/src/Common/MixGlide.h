#pragma once

// One per-sample step of a second-generation blend or level toward its
// target, 1 % of the distance: the difference in float, the step in double
// (99 % of a change after 459 samples).
inline float mixGlideStep(float current, float target)
{
    return static_cast<float>(static_cast<double>(current) + 0.01 * static_cast<double>(target - current));
}
