#include "WebviewShared/Frames.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace vlm::webview
{
namespace
{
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

bool writeFrame(int fd, char kind, const std::string& text)
{
    if (text.size() + 1 > kMaxFrameBytes)
        return false;
    std::string whole(sizeof(std::uint32_t), '\0');
    const auto length = static_cast<std::uint32_t>(text.size() + 1);
    std::memcpy(whole.data(), &length, sizeof length);
    whole += kind;
    whole += text;
    return sendAll(fd, whole.data(), whole.size());
}

std::optional<Frame> readFrame(int fd)
{
    std::uint32_t length = 0;
    if (!receiveAll(fd, reinterpret_cast<char*>(&length), sizeof length) || length == 0 || length > kMaxFrameBytes)
        return std::nullopt;
    std::string body(length, '\0');
    if (!receiveAll(fd, body.data(), body.size()))
        return std::nullopt;
    Frame frame;
    frame.kind = body[0];
    frame.text = body.substr(1);
    return frame;
}
} // namespace vlm::webview
