#pragma once

namespace vlm::mivo
{
// The rates the engine runs at. Below 8 kHz the effects' fixed corners and
// fades fall apart (a 3 ms fade is no sample at all near 300 Hz); above
// 384 kHz their delay lines and tables would grow past what they are made for.
inline constexpr int kLowestSampleRate = 8000;
inline constexpr int kHighestSampleRate = 384000;

inline bool isSupportedSampleRate(double rate)
{
    return rate >= kLowestSampleRate && rate <= kHighestSampleRate; // false for NaN
}
} // namespace vlm::mivo
