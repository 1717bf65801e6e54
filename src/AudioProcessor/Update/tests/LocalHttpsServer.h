/*
 * Runs a small TLS server inside the test program, with keys and certificates made in memory. An
 * Authority signs the certificate of a Server, and the PEM file it writes lets a client verify
 * that server. The Server's constructor opens the port and starts one worker thread, which accepts
 * a connection, reads and records the request and replies from the table of routes. Tests fill
 * that table and read the records from their own threads, so one mutex guards both. The authority
 * is needed only while a Server is being constructed.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// An https server on 127.0.0.1 for the update tests, with a throwaway
// certificate authority made when the server starts. It answers each
// request from a table of paths, one connection at a time, and stops with
// the object. Nothing leaves this machine.
namespace local_https
{
struct KeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree
{
    void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

inline void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    // The values "hash" and "keyid:always" are worked out from the certificates in this context,
    // so the subject and issuer must be set before the extension is made.
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr)
        throw std::runtime_error("certificate extension");
    // Adds a copy at the end of the list, so the extension made here still has to be freed.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// The names a server certificate holds unless told otherwise: this machine's loopback.
inline constexpr const char* kLoopbackNames = "IP:127.0.0.1,DNS:localhost";

// A certificate for `key`, signed by the issuer's key (itself when none); a
// server certificate holds `serverNames` (subjectAltName form).
inline Cert makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long serial,
                            const char* serverNames = kLoopbackNames)
{
    Cert cert(X509_new());
    // The stored number is one less than the version: 2 means X.509 version 3, the first that can
    // hold extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Starts an hour in the past, so a small difference between clocks does not make the
    // certificate not yet valid. It ends 24 hours from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    // The certificate takes its own reference to the key; the caller keeps and frees its own.
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    // A self-signed certificate is its own issuer, so its subject name has to be filled in before
    // it is copied as the issuer name below.
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    // Hashes the public key set above. A server certificate's authority key identifier is taken
    // from this extension in the issuer, so the authority needs it too.
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (issuer == nullptr)
    {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    else
    {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
        addExtension(cert.get(), signer, NID_subject_alt_name, serverNames);
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    }
    // Signing comes last because the signature covers all the fields and extensions; a later
    // change would make it invalid.
    if (X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()) == 0)
        throw std::runtime_error("certificate signing");
    return cert;
}

// A certificate authority: its key and self-signed certificate.
struct Authority
{
    explicit Authority(const char* name) : key(EVP_EC_gen("P-256")), cert(makeCertificate(key.get(), name, nullptr, nullptr, 1)) {}
    // Writes the certificate without the private key, in the form libcurl reads as a certificate
    // authority file.
    void writePem(const std::filesystem::path& file) const
    {
        std::FILE* out = std::fopen(file.c_str(), "w");
        if (out == nullptr)
            throw std::runtime_error("authority file");
        PEM_write_X509(out, cert.get());
        std::fclose(out);
    }
    // Must stay declared before the certificate: members are initialised in this order, and the
    // certificate is made from the key.
    Key key;
    Cert cert;
};

// What one path answers. The delay and the flag both have to be over before the reply goes out,
// which lets a test hold a transfer open and act meanwhile.
struct Response
{
    int status = 200;
    std::string body;
    std::chrono::milliseconds delay{0};
    // When set, the answer also waits until it holds true (or the server stops).
    std::shared_ptr<const std::atomic<bool>> heldUntil{};
};

class Server
{
public:
    // The certificate names the server `commonName` and `names` (another
    // host's names make a certificate that does not fit the address).
    explicit Server(const Authority& authority, const char* commonName = "127.0.0.1",
                    const char* names = kLoopbackNames)
        : key(EVP_EC_gen("P-256")), cert(makeCertificate(key.get(), commonName, authority.cert.get(),
                                                         authority.key.get(), 2, names))
    {
        // A client that gives up mid-answer would end the test program with
        // SIGPIPE on the server's write; ignored while the server lives.
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        // Signal handling belongs to the whole process, so the earlier action is kept here and put
        // back by the destructor.
        sigaction(SIGPIPE, &ignore, &previousPipeAction);
        context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(context, cert.get());
        SSL_CTX_use_PrivateKey(context, key.get());
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, so servers do not collide; getsockname below
        // reads back which one it was.
        address.sin_port = 0;
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 8) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // Started last, since the thread uses the context and the listening socket at once.
        worker = std::thread([this] { serve(); });
    }
    ~Server()
    {
        // The order matters: the worker sees the flag, ends and is joined, and only then are the
        // socket and the context it was using released.
        stopping = true;
        worker.join();
        close(listener);
        SSL_CTX_free(context);
        sigaction(SIGPIPE, &previousPipeAction, nullptr);
    }

    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port) + path; }
    // Replaces an earlier answer for the same path, also while the server runs; a reply already
    // being held keeps the answer it copied.
    void answer(const std::string& path, Response response)
    {
        std::lock_guard<std::mutex> scope(lock);
        routes[path] = std::move(response);
    }
    int requestCount() const { return requests; }
    // Every request as it came: request line, headers and body.
    std::vector<std::string> requestsReceived()
    {
        std::lock_guard<std::mutex> scope(lock);
        return received;
    }

private:
    void serve()
    {
        while (!stopping)
        {
            pollfd waiting{listener, POLLIN, 0};
            // The wait is cut into 20 ms pieces so that the loop notices the stop flag even when
            // no client comes.
            if (poll(&waiting, 1, 20) <= 0)
                continue;
            const int connection = accept(listener, nullptr, nullptr);
            if (connection >= 0)
                handle(connection);
        }
    }
    void handle(int connection)
    {
        // Each read gives up after 5 seconds, the handshake's included; otherwise a silent client
        // would block the only worker, and with it the destructor.
        timeval limit{5, 0};
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, connection);
        // A client that rejects the certificate ends the handshake, so its attempt is neither
        // recorded nor counted.
        if (SSL_accept(ssl) == 1)
        {
            std::string request;
            char buffer[4096];
            // The headers may arrive in several pieces, so reading goes on until the blank line
            // that ends them.
            while (request.find("\r\n\r\n") == std::string::npos)
            {
                const int got = SSL_read(ssl, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            // A body (POST, PUT) is read whole, so the client never meets a reset.
            const std::size_t headerEnd = request.find("\r\n\r\n");
            const std::size_t lengthAt = request.find("Content-Length: ");
            if (headerEnd != std::string::npos && lengthAt != std::string::npos && lengthAt < headerEnd)
            {
                // 16 is the length of "Content-Length: ", and the 4 below is the blank line's
                // "\r\n\r\n". With the headers ending at 120 and a length of 10, reading goes on
                // until 134 bytes are held. Body bytes that came with the headers count already.
                const std::size_t length = std::stoul(request.substr(lengthAt + 16));
                while (request.size() < headerEnd + 4 + length)
                {
                    const int got = SSL_read(ssl, buffer, sizeof buffer);
                    if (got <= 0)
                        break;
                    request.append(buffer, static_cast<std::size_t>(got));
                }
            }
            {
                std::lock_guard<std::mutex> scope(lock);
                received.push_back(request);
            }
            // Counted before the reply, so a test can see that a request has arrived while its
            // answer is still held back.
            ++requests;
            reply(ssl, request);
            SSL_shutdown(ssl);
        }
        // OpenSSL keeps errors in a queue for each thread; leftovers from this connection could be
        // taken for errors of the next one.
        ERR_clear_error();
        SSL_free(ssl);
        // SSL_free does not close a socket given through SSL_set_fd, so it is closed separately
        // and afterwards.
        close(connection);
    }
    void reply(SSL* ssl, const std::string& request)
    {
        // In "GET /latest.json HTTP/1.1" the path starts at 4 and runs to the space at 16, giving
        // "/latest.json". A query stays part of the path, so a route must include it.
        const std::size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        Response response{404, "not found"};
        {
            // The answer is copied so that the wait below runs without the lock, and tests can go
            // on changing routes and reading requests.
            std::lock_guard<std::mutex> scope(lock);
            const auto found = routes.find(path);
            if (found != routes.end())
                response = found->second;
        }
        const auto end = std::chrono::steady_clock::now() + response.delay;
        const auto held = [&] { return response.heldUntil != nullptr && !response.heldUntil->load(); };
        // Looks again every 5 ms, so stopping the server cuts the wait short; the answer is then
        // still sent.
        while (!stopping && (std::chrono::steady_clock::now() < end || held()))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The length tells the client how much to expect, and "Connection: close" fits a server
        // that handles one request per connection.
        const std::string text = "HTTP/1.1 " + std::to_string(response.status) + " X\r\nContent-Length: " +
                                 std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n" + response.body;
        SSL_write(ssl, text.data(), static_cast<int>(text.size()));
    }

    Key key;
    Cert cert;
    struct sigaction previousPipeAction = {};
    SSL_CTX* context = nullptr;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> requests{0};
    // Guards the routes and the received requests, which the worker and the tests both use.
    std::mutex lock;
    std::map<std::string, Response> routes;
    std::vector<std::string> received;
    std::thread worker;
};
} // namespace local_https
