#pragma once

#include <json/json.h>

#include <cstddef>
#include <string>

namespace vlm::processor
{
// The audio processor's saved state: one JSON object
//   {"bottomBar":  {"inputLevel", "inputLevelLock", "outputLevel"},
//    "browsePath": {"items"},
//    "project":    {"amp2", "ampName", "ampVersion", "panel"}}
// stored as styled JSON text followed by one zero byte.

// True when the state holds every member listed above; a restore needs them all.
bool stateHasRequiredMembers(const Json::Value& state);

// The stored form: styled JSON text (three-space indent) and one zero byte.
std::string stateBytes(const Json::Value& state);

// Reads stored bytes, a trailing zero byte included as it comes. False when
// they are no JSON (nesting too deep included: never throws). A number too
// large for a double reads as the double's limit.
bool parseStateBytes(const void* data, std::size_t size, Json::Value& state);
} // namespace vlm::processor
