#include "MivoDelay/ToneStageWidth.h"

#include <algorithm>
#include <cmath>

void ToneStageWidth::setWidth(float x)
{
    side = std::pow(10.0f, 12.0f * x / 20.0f);
    mid = std::pow(10.0f, -12.0f * x / 20.0f);
}

void ToneStageWidth::restart(float sampleRate)
{
    std::fill(line.begin(), line.end(), 0.0f);
    writeIndex = 0;
    // 2 ms; a rate past the line's reach still reads inside it.
    lag = std::clamp(static_cast<int>(0.002f * sampleRate), 0, kLineLength - 1);
}

void ToneStageWidth::process(float& left, float& right)
{
    line[static_cast<size_t>(writeIndex)] = right;
    int readIndex = writeIndex - lag;
    if (readIndex < 0)
        readIndex += kLineLength;
    if (++writeIndex >= kLineLength)
        writeIndex = 0;
    const float delayed = line[static_cast<size_t>(readIndex)];
    const float m = (left + delayed) / 2.0f * mid;
    const float s = (left - delayed) / 2.0f * side;
    left = m + s;
    right = m - s;
}
