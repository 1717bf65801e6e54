#pragma once

#include <json/json.h>

#include <cstddef>

// Floats of engine data as JSON arrays. JSON has no infinity or NaN (the
// router would turn them into null), so the two kinds of data say what such
// a float becomes.
namespace vlm::commands
{
// Realtime values and spectra in decibels: negative infinity (silence)
// becomes the lowest finite float.
Json::Value realtimeFloatsAsJson(const float* values, std::size_t count);
// Binary data: NaN becomes 0.
Json::Value binaryFloatsAsJson(const float* values, std::size_t count);
} // namespace vlm::commands
