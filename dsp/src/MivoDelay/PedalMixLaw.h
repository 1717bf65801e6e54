#pragma once

// The delay pedal's mix knob: below 0.6 the wet side rises to full while the
// dry side stays at unity; from 0.6 the dry side falls to silence at 1.
struct PedalMixGains
{
    float wet;
    float dry;
};

inline PedalMixGains pedalMixGains(float x)
{
    const double v = x;
    return {static_cast<float>(v < 0.6 ? v / 0.6 : 1.0), static_cast<float>(v < 0.6 ? 1.0 : (0.4 - (v - 0.6)) / 0.4)};
}
