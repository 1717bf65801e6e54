#pragma once

#include "Core/LibCommon.h"

// One first-order all-pass stage, y = c x + x[n-1] - c y[n-1], with the
// coefficient given per sample. `State` is the type the histories are kept
// and the step is computed in (float, or double rounded to float per sample).
template <typename State>
struct FirstOrderAllPass
{
    State previousIn = 0;
    State previousOut = 0;

    float run(float x, float c)
    {
        const auto k = static_cast<State>(c);
        const auto y = static_cast<float>(k * static_cast<State>(x) + previousIn - k * previousOut);
        previousIn = static_cast<State>(x);
        previousOut = static_cast<State>(y);
        return y;
    }
    void reset()
    {
        previousIn = 0;
        previousOut = 0;
    }
    bool stateIsFinite() const { return previousIn * 0 == 0 && previousOut * 0 == 0; }
};

// A stage coefficient laid out at 44100 Hz, moved to the running rate so the
// stage keeps its break frequency. Unchanged at 44100 Hz.
inline float allPassCoefficientFrom44100(float a)
{
    constexpr float kLayoutRate = 44100.0f;
    if (LibCommon::sampleRate == kLayoutRate)
        return a;
    const float m = (1.0f - a) / (1.0f + a) * LibCommon::sampleRate / kLayoutRate;
    return (1.0f - m) / (1.0f + m);
}
