#pragma once

#include "Core/Glide.h"

#include <cmath>

// A per-sample glide that lands exactly on its target once it is within
// 1e-5 of it. In float a small share stops moving a little short of most
// targets, where that distance is never reached: a step that no longer moves
// the value ends the glide as well.
class SnappingGlide
{
public:
    void setCoefficient(float share) { glide.setCoefficient(share); }
    void setTarget(float value) { glide.setTarget(value); }
    void jumpTo(float value) { glide.jumpTo(value); }

    float step()
    {
        const float target = glide.targetValue();
        const float previous = glide.value();
        const float next = glide.step();
        if (std::fabs(target - next) < kSnap || next == previous)
            glide.jumpTo(target);
        return glide.value();
    }

    float value() const { return glide.value(); }
    float targetValue() const { return glide.targetValue(); }

    static constexpr float kSnap = 0.00001f;

private:
    Glide glide;
};
