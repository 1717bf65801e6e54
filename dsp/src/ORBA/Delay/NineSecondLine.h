#pragma once

// The lines of the second-generation delays hold 9.01 s: 397341 samples from
// construction, resized to int(rate x 9.01) for a rate above 44100 and up to
// 96000 Hz. Other rates keep the length the line has (longer at lower rates).
constexpr int kNineSecondLine = 397341;

inline int nineSecondLineLength(int current, float rate)
{
    if (rate > 44100.0f && rate <= 96000.0f)
        return static_cast<int>(rate * 9.01f);
    return current;
}
