#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// A one-shot HTTP listener on 127.0.0.1 at a port the system picks, for the
// browser's redirect after a sign-in. It serves GET requests for its one
// path: the request target ("/path?query") goes to `handle` on the
// listener's thread, whose text is sent back as a small HTML page, and the
// listener ends. Other paths get 404 and it keeps listening. Nothing it
// receives is logged.
class LoopbackListener
{
public:
    using Handler = std::function<std::string(const std::string& target)>;

    LoopbackListener() = default;
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Binds and starts listening; false when no socket could be made.
    bool start(const std::string& path, Handler handle);
    // Ends the listener and waits for its thread. Any thread but its own.
    void stop();
    int port() const { return boundPort; }
    // "http://127.0.0.1:<port><path>"
    std::string address() const;

private:
    void run();
    // Answers one connection; true when it was the awaited request.
    bool serve(int connection);

    int listening = -1;
    int boundPort = 0;
    std::string servedPath;
    Handler handler;
    std::atomic<bool> stopping{false};
    std::thread thread;
};
