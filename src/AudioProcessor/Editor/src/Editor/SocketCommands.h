#pragma once

#include <json/json.h>

#include <string>

// Which commands a program on the command socket may run. The socket carries
// no user decision, so commands that read or write files named by the caller,
// fetch addresses, open windows or change settings stay with the page.
namespace vlm::editor
{
// `params`: the caller's parameters; a command that takes an address is
// allowed only without one.
bool socketMayRun(const std::string& command, const Json::Value& params = Json::Value());
} // namespace vlm::editor
