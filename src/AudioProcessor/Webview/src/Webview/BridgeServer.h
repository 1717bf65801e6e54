#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// The application's end of the page bridge: listens on a fresh abstract
// socket name (nothing on disk; the name ends with the listener) for the
// page processes of this user, runs each page command on the message thread
// and answers it while the page waits. Commands from one page arrive one at
// a time, so one thread serves them all.
class BridgeServer
{
public:
    // Runs on the message thread; nothing makes the page see undefined.
    using Command = std::function<std::optional<std::string>(const std::string& command, const std::string& params)>;
    // Runs on the bridge's own thread.
    using Log = std::function<void(const std::string& text)>;

    BridgeServer(Command command, Log log);
    ~BridgeServer();
    BridgeServer(const BridgeServer&) = delete;
    BridgeServer& operator=(const BridgeServer&) = delete;

    bool listening() const { return listener >= 0; }
    // The abstract socket name, without its leading NUL.
    const std::string& name() const { return socketName; }
    // A command has arrived and waits for the message thread.
    bool hasWaitingCall() const;
    // A call still waiting answers undefined; later ones are refused. Any
    // thread, also from inside a command; idempotent.
    void close();

private:
    struct Shared;
    void serve();
    void serveClient(int client);
    std::optional<std::string> runOnMessageThread(const std::string& command, const std::string& params);

    std::shared_ptr<Shared> shared;
    Log log;
    std::string socketName;
    int listener = -1;
    int wake = -1;
    std::thread thread;
};
