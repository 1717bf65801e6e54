#pragma once

// The delay tunings of the comb and all-pass reverberator. Every delay is a
// fixed fraction of the sample rate (its length at 44100 Hz over 44100, kept
// in single precision), so its time in seconds is the same at every rate.
// The right side's delays lie 46 samples above the left ones, but for the
// second comb (52): the table is the data, not the rule.
namespace freeverb
{
inline constexpr int kCombsPerSide = 8;
inline constexpr int kAllpassesPerSide = 4;
inline constexpr float kTuningRate = 44100.0f;

inline constexpr int kLeftCombLengths[kCombsPerSide] = {1116, 1188, 1276, 1356, 1422, 1490, 1556, 1616};
inline constexpr int kRightCombLengths[kCombsPerSide] = {1162, 1240, 1322, 1402, 1468, 1536, 1602, 1662};
inline constexpr int kLeftAllpassLengths[kAllpassesPerSide] = {556, 440, 340, 224};
inline constexpr int kRightAllpassLengths[kAllpassesPerSide] = {602, 486, 386, 270};

enum class Side
{
    Left,
    Right,
};

constexpr int nominalCombLength(Side side, int k)
{
    return side == Side::Left ? kLeftCombLengths[k] : kRightCombLengths[k];
}

constexpr int nominalAllpassLength(Side side, int k)
{
    return side == Side::Left ? kLeftAllpassLengths[k] : kRightAllpassLengths[k];
}

// The active length at `rate`: the single-precision fraction times the rate, truncated.
constexpr int lengthAt(int nominal, float rate)
{
    return static_cast<int>(static_cast<float>(nominal) / kTuningRate * rate);
}
} // namespace freeverb
