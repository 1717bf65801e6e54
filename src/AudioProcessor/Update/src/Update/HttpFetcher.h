#pragma once

#include <atomic>
#include <string>

namespace vlm::update
{
// Bytes expected and received by a running download; written by the
// downloading thread, read by the message thread.
struct TransferProgress
{
    std::atomic<double> total{0.0};
    std::atomic<double> received{0.0};
    // Set by another thread to end the transfer early (it then fails).
    std::atomic<bool> cancel{false};
};

// One https GET. Every failure answers false with a text for the page:
// no connection, a certificate that does not verify, an HTTP error status,
// a time-out, or an address that is not https.
class IHttpFetcher
{
public:
    virtual ~IHttpFetcher() = default;
    // The body into `body` (a document: small, short time limit).
    virtual bool get(const std::string& url, std::string& body, std::string& error) = 0;
    // The body into the file at `path` (an installer: long time limit).
    virtual bool download(const std::string& url, const std::string& path, TransferProgress& progress,
                          std::string& error) = 0;
};

// libcurl: https only (also after redirects), peer and host verified,
// connect and total time limits, HTTP statuses of 400 and above fail.
class CurlHttpFetcher : public IHttpFetcher
{
public:
    struct Limits
    {
        long connectSeconds = 10;
        long documentSeconds = 20;
        long downloadSeconds = 1800;
        // A download slower than 1 byte/s for this long is given up.
        long stallSeconds = 60;
        long maxDocumentBytes = 1 << 20;
    };

    // `caFile`: a certificate authority file to trust in place of the
    // system's (tests only; empty uses the system's).
    CurlHttpFetcher();
    explicit CurlHttpFetcher(Limits limits, std::string caFile = {});

    bool get(const std::string& url, std::string& body, std::string& error) override;
    bool download(const std::string& url, const std::string& path, TransferProgress& progress,
                  std::string& error) override;

private:
    Limits limits;
    std::string caFile;
};
} // namespace vlm::update
