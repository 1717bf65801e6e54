#pragma once

#include <array>
#include <vector>

// The model of the reference guitars (see README.md): per guitar and pickup a
// smooth magnitude response, equaliser gains and levels.
namespace guitarref
{
constexpr int kGuitars = 20;
constexpr int kPickups = 3; // neck, middle, bridge
constexpr int kBins = 2048;
constexpr int kBands = 5; // 1760 Hz, 4000 Hz, 880 Hz, 440 Hz, 220 Hz

struct ReferenceRow
{
    std::vector<float> response;     // kBins
    std::array<float, 30> equaliser; // two sets of (gain, frequency, Q or shape)
    std::array<float, 2> levels;     // dB
    float wetGain;
};

// All rows, [pickup][guitar].
std::vector<std::vector<ReferenceRow>> buildReferenceRows();
} // namespace guitarref
