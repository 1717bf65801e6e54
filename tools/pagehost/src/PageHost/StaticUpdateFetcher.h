/*
 * Answers update requests from a map in memory, so the application's update code runs without a
 * network; publish fills the map, get and download read it through find, and one mutex guards it.
 */
#pragma once

#include "Update/HttpFetcher.h"

#include <fstream>
#include <map>
#include <mutex>
#include <string>

namespace pagehost
{
// The update server of the browser tests: the addresses a test published
// (POST /host/update) answer their bytes; every other address fails as an
// unreachable server would.
class StaticUpdateFetcher : public vlm::update::IHttpFetcher
{
public:
    // Publishing an address again replaces its earlier body.
    void publish(const std::string& url, const std::string& body)
    {
        std::lock_guard<std::mutex> scope(lock);
        served[url] = body;
    }

    bool get(const std::string& url, std::string& body, std::string& error) override
    {
        return find(url, body, error);
    }

    bool download(const std::string& url, const std::string& path, vlm::update::TransferProgress& progress,
                  std::string& error) override
    {
        std::string body;
        // An unknown address returns before the file is opened, so a file already at that path is
        // not truncated.
        if (!find(url, body, error))
            return false;
        // The total is set before the write and the received count after it, so received does not
        // run ahead of the data.
        progress.total = static_cast<double>(body.size());
        std::ofstream out(path, std::ios::binary);
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
        progress.received = static_cast<double>(body.size());
        if (!out)
            error = "the file could not be written";
        return static_cast<bool>(out);
    }

private:
    // Copies the body out under the lock, so a later publish cannot change what the caller holds.
    // On failure the caller's body stays as it was.
    bool find(const std::string& url, std::string& body, std::string& error)
    {
        std::lock_guard<std::mutex> scope(lock);
        const auto it = served.find(url);
        if (it == served.end())
        {
            error = "Could not connect to the server";
            return false;
        }
        body = it->second;
        return true;
    }

    std::mutex lock;
    std::map<std::string, std::string> served;
};
} // namespace pagehost
