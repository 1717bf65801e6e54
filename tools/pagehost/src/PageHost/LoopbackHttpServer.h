#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pagehost
{
struct HttpRequest
{
    std::string method;
    std::string path;  // without the query
    std::string query; // after "?", still encoded
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

struct HttpResponse
{
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// One open connection a handler keeps for a stream (server-sent events).
class HttpStream
{
public:
    explicit HttpStream(int socket) : fd(socket) {}
    ~HttpStream();
    HttpStream(const HttpStream&) = delete;
    HttpStream& operator=(const HttpStream&) = delete;
    // False once the peer has gone.
    bool write(const std::string& bytes);

private:
    int fd;
};

// A small HTTP/1.1 server on 127.0.0.1 for the browser tests: one thread per
// connection, one request per connection ("Connection: close"). A handler
// either answers or takes the connection over as a stream (it then owns it
// and the connection's thread ends).
class LoopbackHttpServer
{
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    using StreamHandler = std::function<void(const HttpRequest&, std::shared_ptr<HttpStream>)>;

    LoopbackHttpServer(Handler answer, StreamHandler stream, std::string streamPath);
    ~LoopbackHttpServer();

    // Binds a free port; false when that fails.
    bool start();
    int port() const { return boundPort; }
    void stop();

    static std::string decode(const std::string& text);
    static std::string queryValue(const std::string& query, const std::string& name);

private:
    void acceptLoop();
    void serve(int socket);

    Handler answer;
    StreamHandler stream;
    std::string streamPath;
    int listener = -1;
    int boundPort = 0;
    std::atomic<bool> running{false};
    std::thread acceptor;
    std::mutex workersLock;
    std::condition_variable workersDone;
    int activeWorkers = 0;
};
} // namespace pagehost
