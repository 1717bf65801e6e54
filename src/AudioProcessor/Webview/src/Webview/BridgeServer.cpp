/*
 * Serves page connections on one polling thread and runs their commands on the message thread. A
 * connection must first prove the key; then each command goes out through post(), and its answer
 * comes back through a locked queue and a wake signal. A connection is not read while its command
 * runs, which keeps its commands in order. Only the serving thread touches the peers, so they need
 * no lock. Closing sets a flag, wakes the thread and joins it before the listener is closed.
 */
#include "Webview/BridgeServer.h"

#include "IPC/WakeSignal.h"
#include "WebviewShared/Frames.h"
#include "WebviewShared/HostProtocol.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// A connection's first frame is no longer than this.
constexpr std::size_t kMaxHelloBytes = 256;
constexpr std::size_t kReadStep = 64u * 1024u;

std::string freshName()
{
    // The text is at most 40 characters, which fits both this buffer and a Unix socket address.
    std::random_device random;
    char text[80];
    std::snprintf(text, sizeof text, "mivo-bridge-%d-%08x%08x", static_cast<int>(::getpid()), random(), random());
    return text;
}

std::string freshKey()
{
    std::random_device random;
    std::string key;
    // Eight words of eight hex digits make 64 characters, so a hello frame's length is 65, well
    // within kMaxHelloBytes.
    for (int i = 0; i < 8; ++i)
    {
        char word[9];
        std::snprintf(word, sizeof word, "%08x", random());
        key += word;
    }
    return key;
}

// Compares every byte, so the time taken tells nothing of the key.
bool sameKey(const std::string& offered, const std::string& key)
{
    // The length may be compared openly, as it is the same for every key.
    if (offered.size() != key.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < key.size(); ++i)
        difference |= static_cast<unsigned char>(offered[i] ^ key[i]);
    return difference == 0;
}

int listenOn(const std::string& name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed first byte of sun_path stays in front of the name, which makes the address
    // abstract. Such names are not ended by a NUL, so the size below must count exactly the bytes
    // used; otherwise trailing zeros would become part of the name.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 16) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Abstract names are open to every local user: others are closed at once.
bool sameUser(int client)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // A failed query counts as another user.
    return ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::getuid();
}

// Must be asked right after the failed call, before anything else can change errno. An interrupted
// call counts too: the caller returns to poll, which reports the socket again.
bool wouldBlock()
{
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}
} // namespace

// What the serving thread and the posted commands share; a posted command
// may outlive the server.
struct BridgeServer::Shared
{
    // Guards closed, waiting and answers.
    std::mutex lock;
    bool closed = false;
    // Commands posted whose handler has not finished yet.
    int waiting = 0;
    // Answers from the message thread, for the serving thread to send.
    std::deque<std::pair<std::uint64_t, std::optional<std::string>>> answers;
    // Set before the serving thread starts and not changed after that, so it is called without the
    // lock.
    Command command;
    const vlm::ipc::WakeSignal wake;

    void signal() const { wake.raise(); }
};

struct BridgeServer::Peer
{
    // Answers find their peer by this number rather than by a pointer, because the peer may have
    // gone meanwhile. Numbers are not reused, so a late answer cannot reach a newer connection.
    std::uint64_t id = 0;
    int fd = -1;
    bool trusted = false;
    bool calling = false; // its command runs; it is not read meanwhile
    // Only a mark: the peer stays in the list until the top of the next round, so indexes and
    // references used during a round stay valid.
    bool ended = false;
    Clock::time_point helloBy;
    vlm::webview::FrameAssembler in{kMaxHelloBytes};
    std::string out;
    // How much of out has gone. Both are reset only when everything is sent or the peer has ended,
    // so an answer may be appended while an earlier one is half sent.
    std::size_t sent = 0;

    ~Peer() { ::close(fd); }

    // Sends what the socket takes now; the rest waits for room.
    void flush()
    {
        while (!ended && sent < out.size())
        {
            const ssize_t written = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (written < 0 && wouldBlock())
                return;
            if (written <= 0)
                ended = true;
            else
                sent += static_cast<std::size_t>(written);
        }
        out.clear();
        sent = 0;
    }
};

BridgeServer::BridgeServer(Command command, Log logger, std::chrono::milliseconds wait)
    : shared(std::make_shared<Shared>()), log(std::move(logger)), helloWait(wait)
{
    shared->command = std::move(command);
    socketName = freshName();
    secret = freshKey();
    listener = listenOn(socketName);
    // The thread starts last, since it reads the listener and the key. Without a wake descriptor
    // it could not be told of answers or of closing, so then the listener is closed and
    // listening() is false.
    if (listener >= 0 && shared->wake.fd >= 0)
        thread = std::thread([this] { serve(); });
    else if (listener >= 0)
    {
        ::close(listener);
        listener = -1;
    }
}

BridgeServer::~BridgeServer()
{
    close();
}

bool BridgeServer::hasWaitingCall() const
{
    std::lock_guard<std::mutex> scope(shared->lock);
    return shared->waiting > 0;
}

void BridgeServer::close()
{
    {
        std::lock_guard<std::mutex> scope(shared->lock);
        shared->closed = true;
    }
    shared->signal();
    // A thread cannot join itself, so a call from the serving thread, as from the log function,
    // skips this. Joining from inside a command does not deadlock, because the serving thread does
    // not wait for the message thread.
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
    if (listener >= 0)
        ::close(listener);
    listener = -1;
}

void BridgeServer::serve()
{
    using namespace vlm::webview;
    std::vector<std::unique_ptr<Peer>> peers;
    std::uint64_t lastId = 0;
    std::vector<char> buffer(kReadStep);

    const auto find = [&](std::uint64_t id) -> Peer* {
        for (const auto& peer : peers)
            if (peer->id == id)
                return peer.get();
        return nullptr;
    };
    // Runs the frames that have arrived whole, up to a command.
    const auto take = [&](Peer& peer) {
        while (!peer.ended && !peer.calling)
        {
            const std::optional<Frame> frame = peer.in.next();
            if (!frame)
            {
                // No whole frame is the normal case and keeps the peer; only a refused length ends
                // it.
                peer.ended = peer.in.refused();
                return;
            }
            if (!peer.trusted)
            {
                peer.trusted = frame->kind == kind::hello && sameKey(frame->text, secret);
                peer.ended = !peer.trusted;
                // Raised before the loop asks for the next frame, because a large command may have
                // arrived in the same read as the hello.
                peer.in.setLimit(kMaxFrameBytes);
            }
            else if (frame->kind == kind::command)
            {
                // Ends this loop. Further frames stay in the assembler until the answer is handed
                // over.
                peer.calling = true;
                const auto [command, params] = splitCommandText(frame->text);
                post(peer.id, command, params);
            }
            else if (frame->kind == kind::log && log)
                log(frame->text);
        }
    };
    const auto accept = [&] {
        for (;;)
        {
            const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client < 0)
                return;
            if (!sameUser(client))
            {
                ::close(client);
                continue;
            }
            // The oldest stranger leaves, so that strangers never keep the page out.
            const auto stranger = [](const auto& peer) { return !peer->trusted && !peer->ended; };
            // Peers are appended as they come, so the first stranger found is the oldest. With 16
            // strangers present, a 17th connection ends the first; ended ones are not counted
            // again.
            if (static_cast<std::size_t>(std::count_if(peers.begin(), peers.end(), stranger)) >= kMaxStrangers)
                (*std::find_if(peers.begin(), peers.end(), stranger))->ended = true;
            auto peer = std::make_unique<Peer>();
            peer->id = ++lastId;
            peer->fd = client;
            peer->helloBy = Clock::now() + helloWait;
            peers.push_back(std::move(peer));
        }
    };
    const auto receive = [&](Peer& peer) {
        // One read a round, so a busy peer does not hold up the others. What is left makes poll
        // return at once.
        const ssize_t got = ::recv(peer.fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got < 0 && wouldBlock())
            return;
        if (got <= 0)
        {
            peer.ended = true;
            return;
        }
        peer.in.add(buffer.data(), static_cast<std::size_t>(got));
        take(peer);
    };

    for (;;)
    {
        // Strangers out of time leave; so do ended peers.
        const Clock::time_point now = Clock::now();
        // Negative means poll waits without a limit, which is right when no stranger has a
        // deadline.
        int timeoutMs = -1;
        for (const auto& peer : peers)
        {
            if (peer->trusted || peer->ended)
                continue;
            if (peer->helloBy <= now)
                peer->ended = true;
            else
            {
                // Rounded up: 0.4 ms left becomes 1. Rounded down it would be 0, and the loop
                // would spin until the deadline.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(peer->helloBy - now).count();
                timeoutMs = timeoutMs < 0 ? static_cast<int>(left) : std::min(timeoutMs, static_cast<int>(left));
            }
        }
        std::erase_if(peers, [](const auto& peer) { return peer->ended; });

        // The order is fixed: wake signal, listener, then peers, so entry i belongs to peers[i -
        // 2].
        std::vector<pollfd> watched{{shared->wake.fd, POLLIN, 0}, {listener, POLLIN, 0}};
        for (const auto& peer : peers)
        {
            // A calling peer is watched with no read event, so its further bytes wait in the
            // socket. Poll still reports a hang-up or an error.
            const short events = static_cast<short>((peer->calling ? 0 : POLLIN) | (peer->out.empty() ? 0 : POLLOUT));
            watched.push_back({peer->fd, events, 0});
        }
        if (::poll(watched.data(), watched.size(), timeoutMs) < 0 && errno != EINTR)
            break;

        // Cleared before the answers are taken. The other way round, a signal raised in between
        // would be lost and its answer would lie in the queue.
        if (watched[0].revents != 0)
            shared->wake.clear();
        std::deque<std::pair<std::uint64_t, std::optional<std::string>>> answers;
        {
            std::lock_guard<std::mutex> scope(shared->lock);
            if (shared->closed)
                break;
            // Taken out in one go, so that the lock is free when take() posts the next command,
            // which locks it again.
            answers.swap(shared->answers);
        }
        for (auto& [id, answer] : answers)
        {
            Peer* peer = find(id);
            if (peer == nullptr)
                continue; // it has gone
            peer->calling = false;
            // An answer too long for one frame is answered undefined: the
            // page's call waits for a frame and must not wait for ever.
            const std::string frame = answer ? encodeFrame(kind::answer, *answer) : std::string();
            peer->out += frame.empty() ? encodeFrame(kind::undefined, {}) : frame;
            peer->flush();
            // Frames that came together with the command are already in the assembler, and poll
            // would not report them.
            take(*peer);
        }
        if ((watched[1].revents & POLLIN) != 0)
            accept();
        // Peers accepted just now have no entry yet: they are watched next time.
        for (std::size_t i = 2; i < watched.size(); ++i)
        {
            Peer& peer = *peers[i - 2];
            if ((watched[i].revents & POLLOUT) != 0)
                peer.flush();
            // A hang-up is read too, since bytes sent before it may still be waiting; the end then
            // shows as a read of 0.
            if ((watched[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !peer.calling)
                receive(peer);
            else if ((watched[i].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
                peer.ended = true;
        }
    }
    // A call still waiting answers undefined: the page does not wait on.
    for (const auto& peer : peers)
        if (peer->calling)
        {
            // Added behind any unsent rest of an earlier answer, so the frames stay whole. There
            // is one try to send, then the peers are destroyed and their sockets closed.
            peer->out += encodeFrame(kind::undefined, {});
            peer->flush();
        }
}

void BridgeServer::post(std::uint64_t peer, const std::string& command, const std::string& params)
{
    // The posted function holds this copy and not the server, which may be destroyed before it
    // runs.
    std::shared_ptr<Shared> state = shared;
    {
        std::lock_guard<std::mutex> scope(state->lock);
        // Counted before posting, because the message thread may run the command at once.
        ++state->waiting;
    }
    const bool posted = juce::MessageManager::callAsync([state, peer, command, params] {
        bool closed = false;
        {
            std::lock_guard<std::mutex> scope(state->lock);
            closed = state->closed;
        }
        // Run without the lock: a command may close the bridge itself.
        std::optional<std::string> answer = closed ? std::nullopt : state->command(command, params);
        {
            std::lock_guard<std::mutex> scope(state->lock);
            --state->waiting;
            state->answers.emplace_back(peer, std::move(answer));
        }
        state->signal();
    });
    if (!posted)
    {
        std::lock_guard<std::mutex> scope(state->lock);
        --state->waiting;
        // Goes through the same queue as a real answer, so the serving thread clears the calling
        // mark and the page gets undefined.
        state->answers.emplace_back(peer, std::nullopt);
        state->signal();
    }
}
