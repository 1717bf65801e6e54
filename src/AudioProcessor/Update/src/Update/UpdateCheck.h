#pragma once

#include "Update/HttpFetcher.h"

#include <json/json.h>

#include <string>

namespace vlm::update
{
// Where the latest-version document lives and what is running.
struct UpdateSource
{
    // The https address of the document {"version", "url", "sha256"};
    // empty until set (then every check fails with a clear error).
    std::string documentUrl;
    // The application's own version.
    std::string runningVersion;
};

// The latest-version query: {"rc", "error"} and, when the document was
// fetched, "version", "url", "sha256" (texts, empty when missing) and
// "update_available" (the document's version is newer than the running
// one). A document that is not JSON still gives "rc" true, empty texts and
// no update.
Json::Value checkForUpdate(IHttpFetcher& fetcher, const UpdateSource& source);
} // namespace vlm::update
