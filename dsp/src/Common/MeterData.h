#pragma once

#include <cstring>

// The echoes publish one float as realtime data: the page's buffer must hold it.
inline constexpr int kMeterDataBytes = static_cast<int>(sizeof(float));

inline bool writeMeterData(float reading, void* buffer, int bufferSize)
{
    if (buffer == nullptr || bufferSize < kMeterDataBytes)
        return false;
    std::memcpy(buffer, &reading, sizeof reading);
    return true;
}
