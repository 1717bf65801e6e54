/*
 * Turns a kind letter and a text into length-prefixed bytes and back. The blocking functions loop
 * on a socket until a whole frame has gone or come. The assembler instead cuts frames from bytes
 * its caller has already read, and keeps a partial one until more arrive. Both readers refuse a
 * length of zero, since the kind byte counts, and one above their limit.
 */
#include "WebviewShared/Frames.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace vlm::webview
{
namespace
{
// The socket may take only part of the bytes, so each round goes on where the last one stopped.
// After false, part of the data may already have gone.
bool sendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool receiveAll(int fd, char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t got = ::recv(fd, data, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}
} // namespace

std::string encodeFrame(char kind, const std::string& text)
{
    if (text.size() + 1 > kMaxFrameBytes)
        return {};
    std::string whole(sizeof(std::uint32_t), '\0');
    // The length counts the kind byte: the text "ok" gives 3, and the whole frame is 7 bytes.
    const auto length = static_cast<std::uint32_t>(text.size() + 1);
    std::memcpy(whole.data(), &length, sizeof length);
    whole += kind;
    whole += text;
    return whole;
}

bool writeFrame(int fd, char kind, const std::string& text)
{
    const std::string whole = encodeFrame(kind, text);
    return !whole.empty() && sendAll(fd, whole.data(), whole.size());
}

std::optional<Frame> readFrame(int fd)
{
    std::uint32_t length = 0;
    if (!receiveAll(fd, reinterpret_cast<char*>(&length), sizeof length) || length == 0 || length > kMaxFrameBytes)
        return std::nullopt;
    // In steps, so that a length alone reserves nothing.
    constexpr std::size_t kStep = 64u * 1024u;
    std::string body;
    while (body.size() < length)
    {
        const std::size_t start = body.size();
        // A length of 100000 is read as 65536 and then 34464 bytes.
        const std::size_t step = std::min<std::size_t>(length - start, kStep);
        body.resize(start + step);
        if (!receiveAll(fd, body.data() + start, step))
            return std::nullopt;
    }
    Frame frame;
    frame.kind = body[0];
    frame.text = body.substr(1);
    return frame;
}

std::optional<Frame> FrameAssembler::next()
{
    std::uint32_t length = 0;
    if (bad || pending.size() < sizeof length)
        return std::nullopt;
    std::memcpy(&length, pending.data(), sizeof length);
    if (length == 0 || length > limit)
    {
        // Without a usable length the start of the next frame is unknown, so the stream is given
        // up.
        bad = true;
        pending.clear();
        return std::nullopt;
    }
    if (pending.size() - sizeof length < length)
        return std::nullopt;
    Frame frame;
    frame.kind = pending[sizeof length];
    frame.text = pending.substr(sizeof length + 1, length - 1);
    // Bytes behind this frame stay: they may begin the next one.
    pending.erase(0, sizeof length + length);
    return frame;
}
} // namespace vlm::webview
