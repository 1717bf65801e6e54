#pragma once

// The six sample rates for which per-rate tables exist (cabinet responses,
// tonestacks, knob tables, anti-alias filters). A table is chosen by exact
// comparison; at any other rate an owner keeps the table it had.
inline constexpr int kTableRateCount = 6;
inline constexpr float kTableRates[kTableRateCount] = {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f};

// Index of `rate` in kTableRates, or -1 when it is none of them.
inline int tableRateIndex(float rate)
{
    for (int i = 0; i < kTableRateCount; ++i)
        if (rate == kTableRates[i])
            return i;
    return -1;
}
