#pragma once

#include <json/json.h>

#include <string>

class VlmAudioEditor;

// Which commands a program on the command socket may run. The socket carries
// no user decision, so commands that read or write files named by the caller,
// fetch addresses, open windows or change settings stay with the page.
namespace vlm::editor
{
// `params`: the caller's parameters; a command that takes an address is
// allowed only without one.
bool socketMayRun(const std::string& command, const Json::Value& params = Json::Value());

// Runs a local program's command through the editor's router when the socket
// may run it (false, result untouched, when not). Its changes of the
// document are not the page's own: the page is told of them.
bool runSocketCommand(VlmAudioEditor& editor, const std::string& command, const Json::Value& params,
                      Json::Value& result);
} // namespace vlm::editor
