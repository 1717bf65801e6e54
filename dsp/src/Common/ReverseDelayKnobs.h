#pragma once

#include "Core/ParameterLaw.h"

// The knobs of the reverse delays of both generations: the same order,
// defaults and texts (the sync switch is on at 0.5 and below).
struct ReverseDelayKnobs
{
    enum Parameter
    {
        Level,
        Feedback,
        Tone,
        Time,
        Sync,
        Count
    };

    static constexpr ParameterRow kRows[Count] = {
        {nullptr, 0.6f, law::tenths()},
        {nullptr, 0.6f, law::tenths()},
        {nullptr, 0.5f, law::tenths()},
        {nullptr, 0.6f, law::custom()},
        {nullptr, 1.0f, law::onOff(L"OFF", L"ON")},
    };

    // Corner of the tone low-pass: 500 to 6500 Hz.
    static float toneCorner(float x) { return 6000.0f * x + 500.0f; }
};
