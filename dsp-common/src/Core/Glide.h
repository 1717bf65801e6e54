#pragma once

#include "Core/UnitRange.h"
#include "Dynamics/EnvelopeCoefficient.h"

#include <cmath>
#include <type_traits>

// The one glide of the shelf: a control value that moves each step by a share
// of the remaining distance to its target. Two policies say how:
//  - the step rule, the exact floating-point form each effect was tuned with
//    (the forms round apart, so they never mix):
//      InFloat           v + k (t - v), all in float;
//      InDouble          the difference in float, the step in double, the
//                        result rounded to float;
//      ReachingInDouble  InDouble, but where that step rounds away (a long
//                        delay close to its goal) one float step toward the
//                        target, so it keeps moving until it arrives;
//      AllDouble         v + k (t - v) with value, target and share all in
//                        double (a delay in samples, which a float glide
//                        leaves a few thousandths short of a long target);
//  - the landing: none, LandsWithin (the value becomes the target once
//    within kSnap of it, or once a step no longer moves it: in float a small
//    share stops a little short of most targets), or LandsWithinTenThousandth
//    (a double value becomes the target once within 1e-4 of it).
// The rules are also called on their own, for a value kept in a state of its
// own (gliderule::InFloat::next(v, t, k)).
namespace gliderule
{
// The rules take their arguments as given and check their types: a value,
// target or share of another type would round another way, so it does not
// compile instead of converting.
// Value, target and share all of one type F, stepped in F.
template <class F>
struct AllIn
{
    using Value = F;
    using Share = F;
    template <class V, class T, class K>
    static F next(V value, T target, K share)
    {
        static_assert(std::is_same_v<V, F> && std::is_same_v<T, F> && std::is_same_v<K, F>,
                      "value, target and share of the glide's own type");
        return value + share * (target - value);
    }
};
using InFloat = AllIn<float>;
using AllDouble = AllIn<double>;

struct InDouble
{
    using Value = float;
    using Share = double;
    template <class V, class T, class K>
    static float next(V value, T target, K share)
    {
        static_assert(std::is_same_v<V, float> && std::is_same_v<T, float> && std::is_floating_point_v<K>,
                      "float value and target, the share in double");
        return static_cast<float>(static_cast<double>(value)
                                  + static_cast<double>(target - value) * static_cast<double>(share));
    }
};

struct ReachingInDouble
{
    using Value = float;
    using Share = double;
    template <class V, class T, class K>
    static float next(V value, T target, K share)
    {
        const float moved = InDouble::next(value, target, share);
        return moved == value && target != value ? std::nextafter(value, target) : moved;
    }
};

struct NoLanding
{
    template <class V>
    static V landed(V next, V, V)
    {
        return next;
    }
};

struct LandsWithin
{
    static constexpr float kSnap = 0.00001f;
    static float landed(float next, float previous, float target)
    {
        return std::fabs(target - next) < kSnap || next == previous ? target : next;
    }
};

struct LandsWithinTenThousandth
{
    static constexpr double kSnap = 1e-4;
    static double landed(double next, double, double target) { return std::fabs(next - target) < kSnap ? target : next; }
};
} // namespace gliderule

template <class Rule, class Landing = gliderule::NoLanding>
class BasicGlide
{
public:
    using Value = typename Rule::Value;
    using Share = typename Rule::Share;

    // Time constant in seconds when one step is taken per sample at `rate`.
    // For a glide stepped once per block of fixed size, pass rate / block size.
    void setTime(double seconds, double rate) { coefficient = envelopeCoefficient(seconds, rate); }
    // The share of the remaining distance moved per step, clamped to 0..1.
    void setCoefficient(Share share) { coefficient = share > 0 ? (share < 1 ? share : Share(1)) : Share(0); }
    void setTarget(Value value) { target = value; }
    // Value and target both jump to `value` (start-up, reset).
    void jumpTo(Value value)
    {
        target = value;
        current = value;
    }

    // One step; returns the new value.
    Value step()
    {
        current = Landing::landed(Rule::next(current, target, coefficient), current, target);
        return current;
    }
    // As `samples` per-sample steps would move it, in one step (one power per
    // call, so a block of any size costs the same).
    float stepBlock(int samples)
    {
        if (samples <= 0)
            return current;
        // n steps keep (1 - c)^n of the distance.
        const double kept = std::pow(1.0 - static_cast<double>(coefficient), samples);
        current += static_cast<float>(1.0 - kept) * (target - current);
        return current;
    }
    // Per sample: out = in x the value after this sample's step. in and out
    // may be the same buffer.
    void applyGain(const float* in, float* out, int n)
    {
        for (int i = 0; i < n; ++i)
            out[i] = in[i] * step();
    }

    Value value() const { return current; }
    Value targetValue() const { return target; }
    Share coefficientValue() const { return coefficient; }

private:
    Share coefficient = 1;
    Value target = 0;
    Value current = 0;
};

// The glide most effects take: all in float, no landing.
using Glide = BasicGlide<gliderule::InFloat>;
// Lands exactly on its target (a sweep's rate or depth that must arrive).
using SnappingGlide = BasicGlide<gliderule::InFloat, gliderule::LandsWithin>;
