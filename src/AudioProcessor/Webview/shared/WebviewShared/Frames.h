#pragma once

#include <optional>
#include <string>

// The one message form between the application, the web host program and the
// page's bridge: a kind letter and a text, sent as a 4-byte length (host
// order: both ends are on this machine) followed by the kind and the text.
// Plain POSIX: the host program and the bridge load no JUCE.
namespace vlm::webview
{
struct Frame
{
    char kind = 0;
    std::string text;
};

// Writes one whole frame; false when the other end has gone. Never raises
// SIGPIPE.
bool writeFrame(int fd, char kind, const std::string& text);

// Blocks until one whole frame arrived; nothing at the end of the stream, on
// an error or for a frame larger than the limit below.
std::optional<Frame> readFrame(int fd);

// Larger frames are refused: the page's largest answers are amp lists of a
// few megabytes.
inline constexpr std::size_t kMaxFrameBytes = 256u * 1024u * 1024u;
} // namespace vlm::webview
