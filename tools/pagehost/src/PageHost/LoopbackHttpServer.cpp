/*
 * Accepts loopback connections on one thread and serves each on a detached thread of its own,
 * which reads a single request and passes it to one of two handlers. A GET for the stream path
 * hands the socket to a shared HttpStream; other requests get one complete response, after which
 * the socket is closed. The running flag ends the accept loop, and a counter under a mutex lets
 * stop() wait for the detached threads, which use this object.
 */
#include "PageHost/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace pagehost
{
namespace
{
constexpr std::size_t kMaxHeader = 64 * 1024;
constexpr std::size_t kMaxBody = 64 * 1024 * 1024;

// send() may take only part of the data, so this goes on until everything is out or an error
// occurs. MSG_NOSIGNAL turns writing to a closed peer into an error return instead of a SIGPIPE.
bool sendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

const char* reason(int status)
{
    switch (status)
    {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    default: return "Error";
    }
}

// The cast to unsigned char matters: tolower() is undefined for negative char values.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Reads one request; false when the peer sent nothing usable.
bool readRequest(int fd, HttpRequest& request)
{
    std::string data;
    char chunk[8192];
    std::size_t headerEnd = std::string::npos;
    // Reads until the blank line that ends the headers. The last chunk may already hold the start
    // of the body, which is picked up further down.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos)
    {
        if (data.size() > kMaxHeader)
            return false;
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        data.append(chunk, static_cast<std::size_t>(got));
    }
    std::istringstream head(data.substr(0, headerEnd));
    std::string line;
    std::getline(head, line);
    std::istringstream requestLine(line);
    std::string target;
    requestLine >> request.method >> target;
    if (request.method.empty() || target.empty())
        return false;
    const auto question = target.find('?');
    // Without a "?" the position is npos and substr takes the whole target. The query stays
    // encoded so that an escaped "&" or "=" inside a value survives until queryValue() has split
    // the pairs.
    request.path = LoopbackHttpServer::decode(target.substr(0, question));
    if (question != std::string::npos)
        request.query = target.substr(question + 1);
    while (std::getline(head, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        // Lower-case keys make the content-length lookup independent of the client's spelling. A
        // repeated header replaces the earlier one.
        request.headers[lower(line.substr(0, colon))] = value;
    }
    std::size_t length = 0;
    // Text that is not a number yields 0, and a number too large for strtoull yields its maximum,
    // which the limit below rejects.
    if (const auto it = request.headers.find("content-length"); it != request.headers.end())
        length = static_cast<std::size_t>(std::strtoull(it->second.c_str(), nullptr, 10));
    if (length > kMaxBody)
        return false;
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < length)
    {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        request.body.append(chunk, static_cast<std::size_t>(got));
    }
    // Drops bytes received beyond the announced length; with no Content-Length header the body
    // becomes empty.
    request.body.resize(length);
    return true;
}
} // namespace

// The stream owns its socket, so the connection closes when the last shared_ptr to it is released.
HttpStream::~HttpStream()
{
    ::close(fd);
}

bool HttpStream::write(const std::string& bytes)
{
    return sendAll(fd, bytes.data(), bytes.size());
}

LoopbackHttpServer::LoopbackHttpServer(Handler a, StreamHandler s, std::string path)
    : answer(std::move(a)), stream(std::move(s)), streamPath(std::move(path))
{
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stop();
}

bool LoopbackHttpServer::start()
{
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return false;
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname() reads back below.
    address.sin_port = 0;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 64) != 0)
        return false;
    socklen_t size = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    boundPort = ntohs(address.sin_port);
    // Must be set before the thread starts, or acceptLoop() could see false and return at once.
    running = true;
    acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

void LoopbackHttpServer::stop()
{
    // The exchange lets just one call go on, so the destructor may follow an explicit stop().
    if (!running.exchange(false))
        return;
    ::shutdown(listener, SHUT_RDWR);
    // The accept thread ends before the listener is closed, so it never polls a descriptor number
    // that has been given to something else. After that no new workers can appear, and the count
    // below can only fall.
    acceptor.join();
    ::close(listener);
    std::unique_lock<std::mutex> scope(workersLock);
    // Counts threads, not open streams: a worker is done once the stream handler returns, even if
    // the handler kept the HttpStream.
    workersDone.wait(scope, [this] { return activeWorkers == 0; });
}

void LoopbackHttpServer::acceptLoop()
{
    while (running)
    {
        // The 100 ms limit brings the loop back to check the running flag even when nobody
        // connects.
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        {
            // Counted before the thread is created, so stop() cannot miss a connection whose
            // thread has yet to run.
            std::lock_guard<std::mutex> scope(workersLock);
            ++activeWorkers;
        }
        // Detached: stop() waits for the count to reach zero instead.
        std::thread([this, connection] {
            serve(connection);
            // Notifying under the lock keeps stop() from returning, and the server from being
            // destroyed, while this thread still uses the condition variable.
            std::lock_guard<std::mutex> scope(workersLock);
            --activeWorkers;
            workersDone.notify_all();
        }).detach();
    }
}

// Takes over the descriptor: each path either closes it or gives it to an HttpStream.
void LoopbackHttpServer::serve(int fd)
{
    HttpRequest request;
    if (!readRequest(fd, request))
    {
        ::close(fd);
        return;
    }
    if (request.method == "GET" && request.path == streamPath)
    {
        // No Content-Length is sent, as the stream lasts until the connection closes.
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
                                 "Connection: close\r\n\r\n";
        if (sendAll(fd, head.data(), head.size()))
            stream(request, std::make_shared<HttpStream>(fd));
        else
            ::close(fd);
        return;
    }
    const HttpResponse response = answer(request);
    std::ostringstream out;
    out << "HTTP/1.1 " << response.status << ' ' << reason(response.status) << "\r\n"
        << "Content-Type: " << response.contentType << "\r\n"
        << "Content-Length: " << response.body.size() << "\r\n"
        << "Cache-Control: no-store\r\nConnection: close\r\n";
    for (const auto& [name, value] : response.headers)
        out << name << ": " << value << "\r\n";
    out << "\r\n";
    const std::string head = out.str();
    if (sendAll(fd, head.data(), head.size()))
        sendAll(fd, response.body.data(), response.body.size());
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

// Turns "%41" into "A" and "+" into a space. A "%" not followed by two hex digits is copied
// unchanged.
std::string LoopbackHttpServer::decode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else if (text[i] == '+')
            out += ' ';
        else
            out += text[i];
    }
    return out;
}

// Splits first and decodes afterwards, so "a=1%262&b" gives "1&2" for a. The first match wins; a
// name without "=" and an absent name both give an empty string.
std::string LoopbackHttpServer::queryValue(const std::string& query, const std::string& name)
{
    std::istringstream pairs(query);
    std::string pair;
    while (std::getline(pairs, pair, '&'))
    {
        const auto equals = pair.find('=');
        if (decode(pair.substr(0, equals)) == name)
            return equals == std::string::npos ? std::string() : decode(pair.substr(equals + 1));
    }
    return {};
}
} // namespace pagehost
