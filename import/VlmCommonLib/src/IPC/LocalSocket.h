#pragma once

#include <string>

// The plain Unix-socket calls under the command socket: stream sockets in a
// private folder, each peer checked to run as our own user.
namespace vlm::ipc
{
// The longest path a socket address holds (sun_path less its final zero).
constexpr std::size_t kMaxSocketPathLength = 107;

// Binds and listens at `path` and sets the file's mode to 0600. A stale
// socket file (nobody listening) is replaced; a live one or any other file
// fails. Answers the listening descriptor, or -1.
int listenAt(const std::string& path);

// Connects to the socket at `path`, waiting at most `timeoutMs`; answers the
// descriptor, or -1 (also when the listener runs as another user).
int connectTo(const std::string& path, int timeoutMs);

// Accepts one connection; -1 when the listener was shut down or failed.
int acceptFrom(int listener);

// True when the process at the other end runs with our user id.
bool peerIsOurUser(int descriptor);

// Writes every byte, waiting at most `timeoutMs` for room; false on any failure.
bool writeAll(int descriptor, const void* data, std::size_t size, int timeoutMs);

// Reads exactly `size` bytes; `timeoutMs` < 0 waits for ever. False at the
// end of the stream, on an error or when the time ran out (then `timedOut`,
// when given, is set).
bool readExact(int descriptor, void* data, std::size_t size, int timeoutMs, bool* timedOut = nullptr);

// Wakes every blocked call on the descriptor; the descriptor stays open.
void shutDown(int descriptor);
void closeDescriptor(int descriptor);
} // namespace vlm::ipc
