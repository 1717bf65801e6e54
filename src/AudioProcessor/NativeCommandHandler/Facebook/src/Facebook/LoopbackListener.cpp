/*
 * A tiny HTTP server on the loopback interface that waits for one browser redirect. start binds a
 * port and launches a thread; run accepts connections one at a time, and serve answers each until
 * one asks for the served path. That request goes to the handler, whose text becomes the page, and
 * then listening ends. stop may be called at any time after start and waits for the thread.
 */
#include "Facebook/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace
{
// A request line and headers never need more; a larger request is refused.
constexpr std::size_t kRequestLimit = 16 * 1024;
constexpr int kPollMs = 100;

// send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a closed peer into an
// error instead of a SIGPIPE that would end the process.
void sendAll(int connection, const std::string& text)
{
    std::size_t sent = 0;
    while (sent < text.size())
    {
        const ssize_t n = ::send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

std::string response(const char* status, const std::string& body)
{
    const std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>MIVO Amp 2</title></head><body><p>" +
                             body + "</p></body></html>";
    return std::string("HTTP/1.1 ") + status +
           "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close\r\n"
           "Content-Length: " +
           std::to_string(page.size()) + "\r\n\r\n" + page;
}
} // namespace

LoopbackListener::~LoopbackListener()
{
    stop();
}

bool LoopbackListener::start(const std::string& path, Handler handle)
{
    // SOCK_CLOEXEC keeps the socket out of programs the process launches, such as the browser
    // opener.
    listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening < 0)
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads which one it was.
    local.sin_port = 0;
    socklen_t length = sizeof(local);
    if (::bind(listening, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 || ::listen(listening, 4) != 0 ||
        ::getsockname(listening, reinterpret_cast<sockaddr*>(&local), &length) != 0)
    {
        ::close(listening);
        listening = -1;
        return false;
    }
    boundPort = ntohs(local.sin_port);
    servedPath = path;
    handler = std::move(handle);
    // Started last, because the thread reads the socket, path and handler without a lock.
    thread = std::thread([this] { run(); });
    return true;
}

void LoopbackListener::stop()
{
    // The thread sees the flag within about one poll interval. Joining before the socket is
    // touched keeps both threads from closing it, and a second call finds nothing left to do.
    stopping = true;
    if (thread.joinable())
        thread.join();
    if (listening >= 0)
        ::close(listening);
    listening = -1;
}

std::string LoopbackListener::address() const
{
    return "http://127.0.0.1:" + std::to_string(boundPort) + servedPath;
}

void LoopbackListener::run()
{
    while (!stopping)
    {
        pollfd waiting{listening, POLLIN, 0};
        // The timeout brings the loop back to the stopping check even when nobody connects.
        if (::poll(&waiting, 1, kPollMs) <= 0)
            continue;
        const int connection = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        const bool done = serve(connection);
        ::close(connection);
        // Bad requests and other paths, such as a browser asking for an icon, do not end the wait.
        if (done)
            break;
    }
    // Nobody is heard after the one answer: later connections are refused
    // rather than left waiting.
    ::close(listening);
    listening = -1;
}

// Returns true only when the handler was called; a refused or interrupted request returns false
// and listening goes on.
bool LoopbackListener::serve(int connection)
{
    // Read up to the end of the headers, giving a silent peer a few seconds.
    std::string request;
    char buffer[2048];
    // Thirty silent polls of 100 ms make about three seconds in total; arriving data does not
    // reset the count.
    for (int waits = 0; request.find("\r\n\r\n") == std::string::npos && request.size() < kRequestLimit && waits < 30;)
    {
        pollfd readable{connection, POLLIN, 0};
        if (stopping)
            return false;
        if (::poll(&readable, 1, kPollMs) <= 0)
        {
            ++waits;
            continue;
        }
        const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t lineEnd = request.find("\r\n");
    const std::string line = request.substr(0, lineEnd);
    const std::size_t firstSpace = line.find(' ');
    // Without any space firstSpace is npos and adding 1 wraps to 0, so this search fails too and
    // the line is refused below.
    const std::size_t secondSpace = line.find(' ', firstSpace + 1);
    if (lineEnd == std::string::npos || line.compare(0, firstSpace, "GET") != 0 || secondSpace == std::string::npos)
    {
        sendAll(connection, response("400 Bad Request", "Bad request."));
        return false;
    }
    // For "GET /signed-in?code=abc HTTP/1.1" the spaces are at 3 and 23, giving the 19 characters
    // "/signed-in?code=abc"; the path compared is "/signed-in".
    const std::string target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const std::string path = target.substr(0, target.find('?'));
    if (path != servedPath)
    {
        sendAll(connection, response("404 Not Found", "Not found."));
        return false;
    }
    // The handler runs before anything is sent, so its result counts even if the browser has
    // already gone.
    sendAll(connection, response("200 OK", handler(target)));
    return true;
}
