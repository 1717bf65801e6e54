#pragma once

#include <optional>
#include <string>

// Where the command sockets live: our folder under $XDG_RUNTIME_DIR, else a
// folder in the user's cache. Either must be a real folder of our own user
// with no access for group or others; nothing is ever placed elsewhere.
namespace vlm::ipc
{
// The private folder, made (mode 0700) when missing; nullopt, logged, when
// it cannot be made or is not ours alone.
std::optional<std::string> privateSocketFolder();

// The socket file for a pipe name: the name must be one plain path
// component; it is made into a legal file name and joined to the private
// folder, and the whole path must fit a socket address. nullopt otherwise.
std::optional<std::string> socketPathFor(const std::string& pipeName);
} // namespace vlm::ipc
