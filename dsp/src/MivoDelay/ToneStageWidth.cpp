/*
 * Widens a stereo pair by delaying the right side and weighting mid against side; restart() has to
 * run before the first process(), as the lag is 0 until then.
 */
#include "MivoDelay/ToneStageWidth.h"

#include <algorithm>
#include <cmath>

void ToneStageWidth::setWidth(float x)
{
    // At x = 1 side is about 3.98 and mid about 0.25.
    side = std::pow(10.0f, 12.0f * x / 20.0f);
    mid = std::pow(10.0f, -12.0f * x / 20.0f);
}

void ToneStageWidth::restart(float sampleRate)
{
    line.reset();
    line.rewind();
    // 2 ms; a rate past the line's reach still reads inside it.
    lag = std::clamp(static_cast<int>(0.002f * sampleRate), 0, kLineLength - 1);
}

void ToneStageWidth::process(float& left, float& right)
{
    line.write(right);
    const float delayed = line.sampleAt(lag);
    const float m = (left + delayed) / 2.0f * mid;
    const float s = (left - delayed) / 2.0f * side;
    left = m + s;
    right = m - s;
}
