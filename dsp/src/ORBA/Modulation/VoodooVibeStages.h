#pragma once

#include "Core/LibCommon.h"

#include <cmath>

// What both Voodoo micro-vibes share: first-order all-pass stages
// y = a x + x[n-1] - a y[n-1] (in double or single precision) and the
// correction that keeps a sweep tuned at 44100 Hz on the same frequencies at
// any other rate.
template <typename T>
struct VoodooAllPassStage
{
    T previousIn = 0;
    T previousOut = 0;

    T run(T a, T x)
    {
        const T y = a * x + previousIn - a * previousOut;
        previousIn = x;
        previousOut = y;
        return y;
    }
    // The output rounded to single precision, kept as the stage's history too.
    T runRounded(T a, T x)
    {
        const T y = static_cast<T>(static_cast<float>(a * x + previousIn - a * previousOut));
        previousIn = x;
        previousOut = y;
        return y;
    }
    void clearState() { previousIn = previousOut = 0; }
    bool stateIsFinite() const { return std::isfinite(previousIn) && std::isfinite(previousOut); }
};

// The stage coefficient for a swept value p designed at 44100 Hz: through the
// corner it stands for, scaled by the rate ratio. Unchanged at 44100 Hz.
inline float voodooCorrectedCoefficient(float p)
{
    if (LibCommon::sampleRate == 44100.0f)
        return p;
    const float k = (1.0f - p) / (1.0f + p) * LibCommon::sampleRate / 44100.0f;
    return (1.0f - k) / (1.0f + k);
}

// True while every stage's history is finite.
template <typename Stage, int N>
bool voodooStagesFinite(const Stage (&stages)[N])
{
    for (const Stage& s : stages)
        if (!s.stateIsFinite())
            return false;
    return true;
}
