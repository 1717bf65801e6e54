#pragma once

#include "IPC/IPCMessage.h"
#include "IPC/JsonText.h"
#include "IPC/LocalSocket.h"
#include "IPC/SocketFolder.h"
#include "IPC/VlmIPCConnection.h"
#include "IPC/VlmIPCPipeClient.h"
#include "IPC/VlmIPCPipeServer.h"
#include "ScopedTempHome.h"

#include <json/json.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

// Helpers that speak the command socket's wire format by hand, so tests see
// exactly what goes over the socket and can misbehave as a client.
namespace ipc_test
{
// How long a wait for something that must come lasts before the test fails:
// only a fault runs into it, however loaded the machine.
constexpr int kPatienceMs = 30000;

// Points XDG_RUNTIME_DIR at a folder of `home` (made, ours alone), so the
// sockets never reach the real user's runtime folder.
inline void useRuntimeFolderIn(ScopedTempHome& home)
{
    const std::filesystem::path runtime = home.path() / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    home.set("XDG_RUNTIME_DIR", runtime);
}

// The header of a frame whose body is `size` bytes long.
inline std::string frameHeader(std::uint32_t size, std::uint32_t magic = VlmIPCConnection::kMagic)
{
    std::string bytes(8, '\0');
    for (int i = 0; i < 4; ++i)
    {
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((magic >> (8 * i)) & 0xffu);
        bytes[static_cast<std::size_t>(4 + i)] = static_cast<char>((size >> (8 * i)) & 0xffu);
    }
    return bytes;
}

inline std::string frame(const std::string& text, std::uint32_t magic = VlmIPCConnection::kMagic)
{
    return frameHeader(static_cast<std::uint32_t>(text.size()), magic) + text;
}

inline bool sendFrame(int descriptor, const std::string& text)
{
    const std::string bytes = frame(text);
    return vlm::ipc::writeAll(descriptor, bytes.data(), bytes.size(), 2000);
}

inline std::string styled(const Json::Value& value)
{
    return value.toStyledString();
}

// The next frame's JSON; nullopt when none came in time or the stream ended.
inline std::optional<Json::Value> readFrame(int descriptor, int timeoutMs = 3000)
{
    unsigned char header[8];
    if (!vlm::ipc::readExact(descriptor, header, sizeof(header), timeoutMs))
        return std::nullopt;
    std::uint32_t magic = 0;
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i)
    {
        magic = (magic << 8) | header[i];
        size = (size << 8) | header[4 + i];
    }
    if (magic != VlmIPCConnection::kMagic)
        return std::nullopt;
    std::string body(size, '\0');
    if (size > 0 && !vlm::ipc::readExact(descriptor, body.data(), size, timeoutMs))
        return std::nullopt;
    Json::Value parsed;
    if (!vlm::ipc::parseJsonText(body, parsed))
        return std::nullopt;
    return parsed;
}

// True when the other side closed the stream within the time.
inline bool closedWithin(int descriptor, int timeoutMs)
{
    char byte;
    pollfd entry{descriptor, POLLIN, 0};
    if (::poll(&entry, 1, timeoutMs) <= 0)
        return false;
    // A peer that closes with our bytes unread resets the stream instead.
    const ssize_t got = ::recv(descriptor, &byte, 1, MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno == ECONNRESET);
}

// Bytes written on `descriptor` that the other side has not read yet (what
// the kernel charges for them); -1 on failure.
inline int unreadBytes(int descriptor)
{
    int bytes = 0;
    return ::ioctl(descriptor, SIOCOUTQ, &bytes) == 0 ? bytes : -1;
}

inline Json::Value request(const std::string& sid, const std::string& clientPipe)
{
    Json::Value message(Json::objectValue);
    message["SID"] = sid;
    message["ClientPipeName"] = clientPipe;
    message["Command"] = "Req";
    return message;
}

inline Json::Value control(const std::string& sid, const std::string& command)
{
    Json::Value message(Json::objectValue);
    message["SID"] = sid;
    message["Command"] = command;
    return message;
}

inline Json::Value data(const std::string& sid, const std::string& text)
{
    Json::Value message(Json::objectValue);
    message["SID"] = sid;
    message["Msg"] = text;
    return message;
}

// A client written by hand: listens on its own pipe, sends control messages
// to the server's pipe, and keeps the session connection the server makes.
class RawClient
{
public:
    explicit RawClient(std::string pipeName) : name(std::move(pipeName))
    {
        if (auto path = vlm::ipc::socketPathFor(name))
            listener = vlm::ipc::listenAt(*path);
    }
    ~RawClient()
    {
        drop();
        vlm::ipc::closeDescriptor(listener);
        if (auto path = vlm::ipc::socketPathFor(name))
            ::unlink(path->c_str());
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // Sends one control message on a connection of its own, as the library's client does.
    // Several on one connection arrive in order.
    static bool tell(const std::string& serverPipe, const std::vector<Json::Value>& messages)
    {
        const auto path = vlm::ipc::socketPathFor(serverPipe);
        const int descriptor = path ? vlm::ipc::connectTo(*path, 2000) : -1;
        bool sent = descriptor >= 0;
        for (const Json::Value& message : messages)
            sent = sent && sendFrame(descriptor, styled(message));
        vlm::ipc::closeDescriptor(descriptor);
        return sent;
    }
    static bool tell(const std::string& serverPipe, const Json::Value& message)
    {
        return tell(serverPipe, std::vector<Json::Value>{message});
    }

    // Asks for a session with `sid` and waits for the server's connection.
    bool open(const std::string& serverPipe, const std::string& sid, int timeoutMs = 3000)
    {
        if (!tell(serverPipe, request(sid, name)))
            return false;
        return acceptSession(timeoutMs);
    }
    bool acceptSession(int timeoutMs)
    {
        pollfd entry{listener, POLLIN, 0};
        if (::poll(&entry, 1, timeoutMs) <= 0)
            return false;
        drop();
        session = vlm::ipc::acceptFrom(listener);
        return session >= 0;
    }
    // Closes the session connection without a word, as a killed program does.
    void drop()
    {
        vlm::ipc::closeDescriptor(session);
        session = -1;
    }

    const std::string name;
    int listener = -1;
    int session = -1;
};

// A server that keeps what it receives and answers through `answer`.
class RecordingServer : public vlm::VlmIPCPipeServer
{
public:
    explicit RecordingServer(int timeoutMs = 2000, bool onMessageThread = false,
                             int headerLimitMs = vlm::VlmIPCPipeServer::kHeaderLimitMs)
        : vlm::VlmIPCPipeServer(timeoutMs, onMessageThread, headerLimitMs)
    {
    }
    ~RecordingServer() override { Shutdown(); }

    void OnReceived(const vlm::IPCMessage& message) override
    {
        if (answer)
            answer(message);
        std::lock_guard<std::mutex> scope(lock);
        requests.push_back(message.GetRequest());
        changed.notify_all();
    }
    bool waitForRequests(std::size_t count, int timeoutMs = kPatienceMs)
    {
        std::unique_lock<std::mutex> scope(lock);
        return changed.wait_for(scope, std::chrono::milliseconds(timeoutMs), [&] { return requests.size() >= count; });
    }
    std::vector<std::string> received()
    {
        std::lock_guard<std::mutex> scope(lock);
        return requests;
    }

    std::function<void(const vlm::IPCMessage&)> answer;

private:
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> requests;
};

// The library's client, keeping what arrives.
class RecordingClient : public vlm::VlmIPCPipeClient
{
public:
    explicit RecordingClient(int timeoutMs = 2000, bool onMessageThread = false)
        : vlm::VlmIPCPipeClient(timeoutMs, onMessageThread)
    {
    }
    ~RecordingClient() override { Disconnect(); }

    void OnReceived(const vlm::IPCMessage& message) override
    {
        std::lock_guard<std::mutex> scope(lock);
        messages.push_back(message.GetRequest());
        changed.notify_all();
    }
    // The arrived texts once there are `count` of them (fewer after the time).
    std::vector<std::string> waitFor(std::size_t count, int timeoutMs = kPatienceMs)
    {
        std::unique_lock<std::mutex> scope(lock);
        changed.wait_for(scope, std::chrono::milliseconds(timeoutMs), [&] { return messages.size() >= count; });
        return messages;
    }

    bool waitForText(const std::string& text, int timeoutMs = kPatienceMs)
    {
        std::unique_lock<std::mutex> scope(lock);
        return changed.wait_for(scope, std::chrono::milliseconds(timeoutMs), [&] {
            return std::find(messages.begin(), messages.end(), text) != messages.end();
        });
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> messages;
};

// Waits until `done()` holds or the time passed; answers done().
template <class Condition>
bool waitUntil(Condition done, int timeoutMs = kPatienceMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return done();
}
} // namespace ipc_test
