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

// Larger frames are refused: the page's largest answers are amp lists of a
// few megabytes.
inline constexpr std::size_t kMaxFrameBytes = 256u * 1024u * 1024u;

// The bytes of one frame; empty when the text is too long for one.
std::string encodeFrame(char kind, const std::string& text);

// Writes one whole frame; false when the other end has gone. Never raises
// SIGPIPE.
bool writeFrame(int fd, char kind, const std::string& text);

// Blocks until one whole frame arrived; nothing at the end of the stream, on
// an error or for a frame larger than the limit. Memory grows with the bytes
// that arrive, not with the length the peer claims.
std::optional<Frame> readFrame(int fd);

// Frames out of bytes that arrive in pieces, for a reader that never waits
// on one peer. Holds only the bytes given to it.
class FrameAssembler
{
public:
    explicit FrameAssembler(std::size_t maxFrameBytes = kMaxFrameBytes) : limit(maxFrameBytes) {}

    void add(const char* data, std::size_t size) { pending.append(data, size); }
    // The next whole frame; nothing while none is complete, and for ever once
    // a frame claimed no bytes or more than the limit (see refused()).
    std::optional<Frame> next();
    bool refused() const { return bad; }
    // The limit of later frames (a peer trusted after its first one).
    void setLimit(std::size_t maxFrameBytes) { limit = maxFrameBytes; }

private:
    std::string pending;
    std::size_t limit;
    bool bad = false;
};
} // namespace vlm::webview
