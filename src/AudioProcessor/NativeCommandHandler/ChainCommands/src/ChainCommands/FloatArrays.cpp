/*
 * Widens engine floats to doubles in a JSON array, replacing values that JSON cannot carry.
 */
#include "ChainCommands/FloatArrays.h"

#include <cmath>
#include <limits>

namespace vlm::commands
{
Json::Value realtimeFloatsAsJson(const float* values, std::size_t count)
{
    // The most negative finite float, unlike min(), which is a tiny positive one. Only negative
    // infinity compares below it, so finite values stay as they are.
    constexpr float lowest = std::numeric_limits<float>::lowest();
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < count; ++i)
        array.append(static_cast<double>(values[i] < lowest ? lowest : values[i]));
    return array;
}

Json::Value binaryFloatsAsJson(const float* values, std::size_t count)
{
    Json::Value array(Json::arrayValue);
    // NaN and 1.5 become 0.0 and 1.5, so positions are kept.
    for (std::size_t i = 0; i < count; ++i)
        array.append(std::isnan(values[i]) ? 0.0 : static_cast<double>(values[i]));
    return array;
}
} // namespace vlm::commands
