#include "Fx/Modulation/RotorModel.h"

#include "Core/LibCommon.h"

#include <cmath>

namespace
{
constexpr double kRadiusMetres = 0.18;
constexpr double kSoundMetresPerSecond = 345.12;
} // namespace

void RotorModel::prepareForRate()
{
    const auto length = static_cast<int>(static_cast<double>(LibCommon::sampleRate) * 0.1);
    for (DelayLine& line : lines)
    {
        // A line shorter than the taps (below the rates the model serves) still
        // holds them: the reads are bounded by the longest line it ever had.
        line.reserve(length > 2100 ? length : 2100);
        line.reset();
    }
}

float RotorModel::taps(float x, float hz)
{
    const float twoPi = LibCommon::twoPi;
    // Tangential speed as a share of the speed of sound, in samples per sample.
    const auto speed = static_cast<float>(
        static_cast<double>(static_cast<float>(static_cast<double>(hz) * (static_cast<double>(twoPi) * kRadiusMetres))) /
        kSoundMetresPerSecond);
    theta = theta + hz * twoPi / LibCommon::sampleRate;
    if (theta >= twoPi)
        theta = theta - twoPi;
    delay[0] += static_cast<float>(std::cos(static_cast<double>(theta))) * speed;
    delay[1] += static_cast<float>(std::sin(static_cast<double>(theta))) * speed;
    float sum = 0.0f;
    for (int t = 0; t < 2; ++t)
    {
        lines[t].push(x);
        sum += lines[t].readLinear(static_cast<double>(delay[t]));
    }
    return sum;
}

void RotorModel::reset()
{
    for (DelayLine& line : lines)
        line.reset();
}
