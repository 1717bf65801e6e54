#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "WebviewShared/Frames.h"

// The web host program as a child of ours, joined by a socket pair (its
// descriptor 3). Frames sent from any thread keep their order; what the
// program sends arrives on our reading thread.
class WebHostProcess
{
public:
    using Receiver = std::function<void(const vlm::webview::Frame&)>;

    WebHostProcess() = default;
    ~WebHostProcess();
    WebHostProcess(const WebHostProcess&) = delete;
    WebHostProcess& operator=(const WebHostProcess&) = delete;

    // Starts `program` with `arguments` (no shell); false with `error` set
    // when it could not start.
    bool start(const std::string& program, const std::vector<std::string>& arguments, Receiver receiver,
               std::string& error);
    bool send(char kind, const std::string& text);
    // Closes the socket, which ends the program; waits a while for it and
    // kills it when it does not end. Nothing of it is left afterwards.
    void stop();
    pid_t processId() const { return child; }

private:
    std::mutex sendLock;
    // Read without the lock by stop(), so a send stuck on a hung program
    // is woken rather than waited for.
    std::atomic<int> control{-1};
    pid_t child = -1;
    std::thread reader;
};
