#pragma once

// The delay tunings of the comb and all-pass reverberator. Every delay is a
// fixed fraction of the sample rate (its length at 44100 Hz over 44100, kept
// in single precision), so its time in seconds is the same at every rate.
// The right side's delays are the left ones plus a fixed spread.
namespace freeverb
{
inline constexpr int kCombsPerSide = 8;
inline constexpr int kAllpassesPerSide = 4;
inline constexpr int kStereoSpread = 46;
inline constexpr float kTuningRate = 44100.0f;

inline constexpr int kLeftCombLengths[kCombsPerSide] = {1116, 1188, 1276, 1356, 1422, 1490, 1556, 1616};
inline constexpr int kLeftAllpassLengths[kAllpassesPerSide] = {556, 440, 340, 224};

enum class Side
{
    Left,
    Right,
};

constexpr int nominalCombLength(Side side, int k)
{
    return kLeftCombLengths[k] + (side == Side::Right ? kStereoSpread : 0);
}

constexpr int nominalAllpassLength(Side side, int k)
{
    return kLeftAllpassLengths[k] + (side == Side::Right ? kStereoSpread : 0);
}

// The active length at `rate`: the single-precision fraction times the rate, truncated.
constexpr int lengthAt(int nominal, float rate)
{
    return static_cast<int>(static_cast<float>(nominal) / kTuningRate * rate);
}
} // namespace freeverb
