#pragma once

#include <json/json.h>

#include <string>

namespace vlm::update
{
// What the menu's "Check for update..." tells the user about a check's
// result (see checkForUpdate).
std::string updateCheckMessage(const Json::Value& result, const std::string& runningVersion);
} // namespace vlm::update
