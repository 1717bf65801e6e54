#pragma once

#include <json/json.h>

#include <string_view>

namespace vlm::ipc
{
// Reads a message's JSON text, comments not collected; false when it does not parse.
bool parseJsonText(std::string_view text, Json::Value& parsed);
} // namespace vlm::ipc
