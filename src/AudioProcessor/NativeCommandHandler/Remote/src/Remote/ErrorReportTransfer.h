#pragma once

#include <string>

// The error report's two requests over libcurl: https only, peer and host
// verified, no redirects, 60 s at most each.
namespace vlm::remote
{
struct TransferAnswer
{
    bool transferred = false; // the exchange completed, whatever the status
    long status = 0;
    std::string body;
    std::string error;
};

// POST of a JSON text with the service's key.
TransferAnswer postReport(const std::string& url, const std::string& apiKey, const std::string& report,
                          const std::string& caFile);
// PUT of one file as text/plain.
TransferAnswer putFile(const std::string& url, const std::string& path, const std::string& caFile);
} // namespace vlm::remote
