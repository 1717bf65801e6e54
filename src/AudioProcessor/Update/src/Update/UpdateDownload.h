#pragma once

#include "Update/HttpFetcher.h"
#include "Update/UpdateCheck.h"

#include <json/json.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace vlm::update
{
// The installer's file name: the address's last path segment when it is a
// plain name (letters, digits, ".", "-", "_", "+"; not starting with a dot;
// at most 100 characters), else "update-" and the version.
std::string installerFileName(const std::string& url, const std::string& version);

// One background download, on the thread "UpdateDownloadThread": queries the
// latest-version document, and when an update is available fetches the
// installer into a temporary file, checks it against the document's
// "sha256" when one is given (a mismatch is discarded), and saves it in
// `folder` under its checked name. The installer is never opened or run.
class UpdateDownload : private juce::Thread
{
public:
    UpdateDownload(IHttpFetcher& fetcher, UpdateSource source, juce::File folder);
    ~UpdateDownload() override; // waits for the thread

    void start();
    bool isRunning() const { return isThreadRunning(); }
    // Running: {"total", "now", "rc": true}; finished: {"allok" (saved),
    // "move_ok", "dst", "error", "rc": false}.
    Json::Value progress() const;

private:
    void run() override;
    void fetchAndSave();
    void fail(const std::string& text);

    IHttpFetcher& fetcher;
    const UpdateSource source;
    const juce::File folder;
    TransferProgress transfer;
    mutable std::mutex lock;
    std::string destination;
    std::string error;
    bool moved = false;
};
} // namespace vlm::update
