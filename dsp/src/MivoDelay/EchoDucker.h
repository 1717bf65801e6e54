#pragma once

#include "Core/Glide.h"

#include <cmath>

// How the tone stage ducks its echoes: a fast envelope of the key; while it
// is above the threshold the gain falls toward the floor, otherwise it
// recovers toward unity.
struct EchoDuckerSettings
{
    float threshold = 1.0f;     // linear amplitude
    float floor = 0.1f;         // lowest gain
    float fall = 1.0f;          // share per sample toward the floor
    float recover = 1.0f;       // share per sample back toward 1
    float detectorRise = 1.0f;  // envelope attack share
    float detectorDecay = 1.0f; // envelope decay share
};

// One channel's ducker: the envelope and gain carry on from block to block.
struct EchoDucker
{
    float envelope = 0.0f;
    float gain = 1.0f;

    // The echo sample times the gain after this key sample.
    float duck(float echo, float key, const EchoDuckerSettings& s)
    {
        envelope -= envelope * s.detectorDecay;
        const float level = std::fabs(key);
        if (level > envelope)
            envelope = gliderule::InFloat::next(envelope, level, s.detectorRise);
        if (envelope > s.threshold)
        {
            gain -= (gain - s.floor) * s.fall;
            if (gain <= s.floor)
                gain = s.floor;
        }
        else
        {
            gain = gliderule::InFloat::next(gain, 1.0f, s.recover);
            if (gain >= 1.0f)
                gain = 1.0f;
        }
        return echo * gain;
    }

    // A state that a non-finite key broke starts again.
    void clearBrokenStates()
    {
        if (!std::isfinite(envelope) || !std::isfinite(gain))
        {
            envelope = 0.0f;
            gain = 1.0f;
        }
    }
};
