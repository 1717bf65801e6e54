#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace vlm::update
{
struct EasyDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

// A libcurl request with the options every request of ours shares: https
// only (also after redirects, at most 5), peer and host verified, HTTP
// statuses of 400 and above fail, connect and total time limits. `caFile`: a
// certificate authority file trusted in place of the system's (tests only).
// Null when libcurl cannot make a handle.
Easy openRequest(const std::string& url, long connectSeconds, long totalSeconds, const std::string& caFile);
} // namespace vlm::update
