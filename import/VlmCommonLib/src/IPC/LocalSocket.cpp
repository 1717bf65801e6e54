/*
 * Opens, checks, reads and writes Unix stream sockets as bare descriptors, which the caller owns
 * and gives back through closeDescriptor. Connecting checks the peer's user itself, but accepting
 * does not, so the caller asks peerIsOurUser about each accepted descriptor. Reads and writes use
 * non-blocking calls and poll between them against one deadline, so the limit covers the whole
 * transfer and not each piece. To stop a thread blocked on a descriptor, shut it down, join the
 * thread and close last.
 */
#include "IPC/LocalSocket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace vlm::ipc
{
namespace
{
bool makeAddress(const std::string& path, sockaddr_un& address)
{
    // An empty path would not name a file to the kernel. The upper bound leaves at least one zero
    // byte after the path, which the memset below provides.
    if (path.empty() || path.size() > kMaxSocketPathLength)
        return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

int newSocket()
{
    // Close-on-exec keeps the socket out of programs this process starts; an inherited copy would
    // hold the connection open after our close.
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

// Milliseconds left until `end`; -1 (for ever) when there is no end.
int remaining(std::chrono::steady_clock::time_point end, bool forEver)
{
    if (forEver)
        return -1;
    // The cast drops fractions: with 0.6 ms left the answer is 0, which callers take as time run
    // out.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool waitFor(int descriptor, short events, int timeoutMs)
{
    pollfd entry{descriptor, events, 0};
    for (;;)
    {
        const int ready = ::poll(&entry, 1, timeoutMs);
        // Ready also covers a hang-up or an error on the descriptor; the send or recv that follows
        // then reports it.
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool someoneListens(const sockaddr_un& address)
{
    const int probe = newSocket();
    if (probe < 0)
        return false;
    // Only a listening socket takes the connection. A file left behind by an ended process refuses
    // it, which marks it as stale.
    const bool live = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(probe);
    return live;
}
} // namespace

int listenAt(const std::string& path)
{
    sockaddr_un address;
    if (!makeAddress(path, address))
        return -1;
    struct stat existing;
    // lstat looks at the entry itself, so a symbolic link is no socket here and is refused rather
    // than followed or removed. Bind fails on an existing file, hence the unlink of a stale one.
    if (::lstat(path.c_str(), &existing) == 0)
    {
        if (!S_ISSOCK(existing.st_mode) || someoneListens(address))
            return -1;
        ::unlink(path.c_str());
    }
    const int listener = newSocket();
    if (listener < 0)
        return -1;
    // The folder is ours and closed to others, so the moment before chmod exposes nothing.
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        ::close(listener);
        return -1;
    }
    // Room for a burst of newcomers while the acceptor frees places.
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(listener, 128) != 0)
    {
        ::close(listener);
        ::unlink(path.c_str());
        return -1;
    }
    return listener;
}

int connectTo(const std::string& path, int timeoutMs)
{
    sockaddr_un address;
    if (!makeAddress(path, address))
        return -1;
    const int descriptor = newSocket();
    if (descriptor < 0)
        return -1;
    // A local connect waits only while the listener's queue is full, and a
    // non-blocking one then fails at once instead: wait for room, bounded.
    const int limitMs = std::max(timeoutMs, 1);
    // 1500 ms becomes 1 s and 500000 us. The limit is at least 1 ms because a zero time would mean
    // no limit at all.
    timeval limit{limitMs / 1000, static_cast<suseconds_t>(limitMs % 1000) * 1000};
    ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    bool connected = false;
    do
        connected = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    while (!connected && errno == EINTR);
    // Zero takes the limit off again, so the connect's bound does not stay on the descriptor
    // handed out.
    const timeval none{0, 0};
    ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof(none));
    if (!connected || !peerIsOurUser(descriptor))
    {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

int acceptFrom(int listener)
{
    for (;;)
    {
        const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted >= 0 || errno != EINTR)
            return accepted;
    }
}

bool peerIsOurUser(int descriptor)
{
    ucred peer{};
    socklen_t size = sizeof(peer);
    // The kernel supplies these credentials, so the peer cannot state them itself. Failing to get
    // them counts as another user.
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof(peer))
        return false;
    return peer.uid == ::geteuid();
}

bool writeAll(int descriptor, const void* data, std::size_t size, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const char* next = static_cast<const char*>(data);
    while (size > 0)
    {
        // Without MSG_NOSIGNAL, writing to a peer that has gone would raise SIGPIPE, which ends
        // the process by default. A full buffer gives EAGAIN instead of blocking past the
        // deadline.
        const ssize_t written = ::send(descriptor, next, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written > 0)
        {
            next += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            // A time-out of 0 sends what fits now and never waits. After a false answer part of
            // the data may already be out, so the stream cannot carry another frame.
            const int left = remaining(end, false);
            if (left > 0 && waitFor(descriptor, POLLOUT, left))
                continue;
        }
        return false;
    }
    return true;
}

bool readExact(int descriptor, void* data, std::size_t size, int timeoutMs, bool* timedOut)
{
    const bool forEver = timeoutMs < 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(forEver ? 0 : timeoutMs);
    char* next = static_cast<char*>(data);
    while (size > 0)
    {
        const int left = remaining(end, forEver);
        // The deadline is checked before each read, so a limit of 0 fails even when bytes are
        // waiting.
        if ((!forEver && left == 0) || !waitFor(descriptor, POLLIN, left))
        {
            // A failed poll also lands here; it counts as a time-out only when the deadline has
            // really passed.
            if (timedOut != nullptr)
                *timedOut = !forEver && remaining(end, false) == 0;
            return false;
        }
        const ssize_t got = ::recv(descriptor, next, size, MSG_DONTWAIT);
        if (got > 0)
        {
            next += got;
            size -= static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        return false; // end of stream or error
    }
    return true;
}

void shutDown(int descriptor)
{
    if (descriptor >= 0)
        ::shutdown(descriptor, SHUT_RDWR);
}

void closeDescriptor(int descriptor)
{
    // The number may be reused at once after the close, so no thread may still be using it.
    if (descriptor >= 0)
        ::close(descriptor);
}
} // namespace vlm::ipc
