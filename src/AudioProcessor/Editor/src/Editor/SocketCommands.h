#pragma once

#include <string>

// Which commands a program on the command socket may run. The socket carries
// no user decision, so commands that read or write files named by the caller,
// fetch addresses, open windows or change settings stay with the page.
namespace vlm::editor
{
bool socketMayRun(const std::string& command);
} // namespace vlm::editor
