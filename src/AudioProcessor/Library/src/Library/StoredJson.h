#pragma once

#include <json/json.h>

#include <optional>

// Reading numbers out of stored documents, which may hold anything: never
// throws, whatever kind a member has.
namespace vlm::library
{
// The member as an int (a fraction cut off as a cast does); none for a
// non-number or a number outside int's range.
std::optional<int> intOf(const Json::Value& value);

// The member as a float; none for a non-number.
std::optional<float> floatOf(const Json::Value& value);

// The elements of value, or none when it is not an array.
const Json::Value& elementsOf(const Json::Value& value);
} // namespace vlm::library
