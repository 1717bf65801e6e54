#pragma once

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
    void clearState()
    {
        previousIn = 0;
        previousOut = 0;
    }
    bool stateIsFinite() const { return previousIn * 0 == 0 && previousOut * 0 == 0; }
};
