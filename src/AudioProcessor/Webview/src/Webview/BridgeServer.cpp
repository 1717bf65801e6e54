#include "Webview/BridgeServer.h"

#include "WebviewShared/Frames.h"
#include "WebviewShared/HostProtocol.h"

#include <juce_events/juce_events.h>

#include <cstring>
#include <poll.h>
#include <random>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string freshName()
{
    std::random_device random;
    char text[80];
    std::snprintf(text, sizeof text, "mivo-bridge-%d-%08x%08x", static_cast<int>(::getpid()), random(), random());
    return text;
}

int listenOn(const std::string& name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 4) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Abstract names are open to every local user: only ours may send commands.
bool sameUser(int client)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::getuid();
}
} // namespace

struct BridgeServer::Shared
{
    std::mutex lock;
    std::condition_variable changed;
    bool closed = false;
    bool waiting = false;
    Command command;
};

BridgeServer::BridgeServer(Command command, Log logger) : shared(std::make_shared<Shared>()), log(std::move(logger))
{
    shared->command = std::move(command);
    socketName = freshName();
    listener = listenOn(socketName);
    wake = ::eventfd(0, EFD_CLOEXEC);
    if (listener >= 0 && wake >= 0)
        thread = std::thread([this] { serve(); });
}

BridgeServer::~BridgeServer()
{
    close();
}

bool BridgeServer::hasWaitingCall() const
{
    std::lock_guard<std::mutex> scope(shared->lock);
    return shared->waiting;
}

void BridgeServer::close()
{
    {
        std::lock_guard<std::mutex> scope(shared->lock);
        shared->closed = true;
    }
    shared->changed.notify_all();
    if (wake >= 0)
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
    }
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
    if (listener >= 0)
        ::close(listener);
    if (wake >= 0)
        ::close(wake);
    listener = wake = -1;
}

void BridgeServer::serve()
{
    std::vector<int> clients;
    for (;;)
    {
        std::vector<pollfd> watched{{wake, POLLIN, 0}, {listener, POLLIN, 0}};
        for (const int client : clients)
            watched.push_back({client, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR)
            break;
        if (watched[0].revents != 0)
            break;
        if ((watched[1].revents & POLLIN) != 0)
        {
            const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0 && sameUser(client))
                clients.push_back(client);
            else if (client >= 0)
                ::close(client);
        }
        for (std::size_t i = 2; i < watched.size(); ++i)
        {
            if (watched[i].revents == 0)
                continue;
            const int client = watched[i].fd;
            const std::optional<vlm::webview::Frame> frame = vlm::webview::readFrame(client);
            bool keep = frame.has_value();
            if (frame && frame->kind == vlm::webview::kind::command)
            {
                const auto [command, params] = vlm::webview::splitCommandText(frame->text);
                const std::optional<std::string> answer = runOnMessageThread(command, params);
                keep = answer ? vlm::webview::writeFrame(client, vlm::webview::kind::answer, *answer)
                              : vlm::webview::writeFrame(client, vlm::webview::kind::undefined, {});
            }
            else if (frame && frame->kind == vlm::webview::kind::log && log)
                log(frame->text);
            if (!keep)
            {
                ::close(client);
                std::erase(clients, client);
            }
        }
    }
    for (const int client : clients)
        ::close(client);
}

std::optional<std::string> BridgeServer::runOnMessageThread(const std::string& command, const std::string& params)
{
    struct Call
    {
        bool done = false;
        std::optional<std::string> answer;
    };
    auto call = std::make_shared<Call>();
    std::shared_ptr<Shared> state = shared;
    {
        std::lock_guard<std::mutex> scope(state->lock);
        if (state->closed)
            return std::nullopt;
        state->waiting = true;
    }
    const bool posted = juce::MessageManager::callAsync([state, call, command, params] {
        bool closed = false;
        {
            std::lock_guard<std::mutex> scope(state->lock);
            closed = state->closed;
        }
        // Run without the lock: a command may close the bridge itself.
        std::optional<std::string> answer = closed ? std::nullopt : state->command(command, params);
        {
            std::lock_guard<std::mutex> scope(state->lock);
            call->answer = std::move(answer);
            call->done = true;
        }
        state->changed.notify_all();
    });
    std::unique_lock<std::mutex> scope(state->lock);
    if (posted)
        state->changed.wait(scope, [&] { return call->done || state->closed; });
    state->waiting = false;
    return call->done ? call->answer : std::nullopt;
}
