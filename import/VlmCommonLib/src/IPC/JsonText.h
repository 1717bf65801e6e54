#pragma once

#include <json/json.h>
#include <juce_core/juce_core.h>

#include <string_view>

namespace vlm::ipc
{
// Reads a message's JSON text, comments not collected; false when it does not parse.
bool parseJsonText(std::string_view text, Json::Value& parsed);

// A message's styled JSON text for the wire, handed over with its length.
juce::String styledText(const Json::Value& value);
} // namespace vlm::ipc
