#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

// The application's end of the page bridge: listens on a fresh abstract
// socket name (nothing on disk; the name ends with the listener) and runs
// each page command on the message thread, answering it while the page
// waits.
//
// Anyone of this user can find the name, so a connection is served only
// after its first frame proves the key (a fresh random text that only our
// web host is given, over its control socket); one that does not within
// kHelloWait, or sends anything else first, is closed, and so is the oldest
// of kMaxStrangers such connections when one more comes. Every web process
// of the host connects and proves the key on its own, so a restarted one is
// served as the first was.
//
// One thread serves every connection without ever waiting on one: sockets
// do not block, a connection's unread answer waits in its own queue, and a
// frame takes memory only as its bytes arrive. Commands of one connection
// run one at a time, in order.
class BridgeServer
{
public:
    // Runs on the message thread; nothing makes the page see undefined.
    using Command = std::function<std::optional<std::string>(const std::string& command, const std::string& params)>;
    // Runs on the bridge's own thread.
    using Log = std::function<void(const std::string& text)>;

    // A page process sends its key the moment it connects.
    static constexpr std::chrono::milliseconds kHelloWait{5000};
    static constexpr std::size_t kMaxStrangers = 16;

    // `helloWait`: kHelloWait, unless a test needs a shorter one.
    BridgeServer(Command command, Log log, std::chrono::milliseconds helloWait = kHelloWait);
    ~BridgeServer();
    BridgeServer(const BridgeServer&) = delete;
    BridgeServer& operator=(const BridgeServer&) = delete;

    bool listening() const { return listener >= 0; }
    // The abstract socket name, without its leading NUL.
    const std::string& name() const { return socketName; }
    // What a connection's first frame ("hello") must carry.
    const std::string& key() const { return secret; }
    // A command has arrived and waits for the message thread.
    bool hasWaitingCall() const;
    // A call still waiting answers undefined; later ones are refused. Any
    // thread, also from inside a command; idempotent.
    void close();

private:
    struct Shared;
    struct Peer;
    void serve();
    void post(std::uint64_t peer, const std::string& command, const std::string& params);

    std::shared_ptr<Shared> shared;
    Log log;
    const std::chrono::milliseconds helloWait;
    std::string socketName;
    std::string secret;
    int listener = -1;
    std::thread thread;
};
