#pragma once

#include "Update/HttpFetcher.h"
#include "Update/UpdateCheck.h"
#include "Update/UpdateDownload.h"

#include <json/json.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class IWebview;

namespace vlm::update
{
// The page's update commands:
// - "Update.Check" with {"promiseId"}: answers {"rc": true} at once, runs
//   the query on a worker thread and resolves the promise with its result
//   ("Native.resolve"); without a promise id it runs on the caller's thread,
//   bounded by the fetcher's time limit.
// - "Update.Download": {"rc": false} while a download runs; otherwise starts
//   one (query and transfer on its own thread) and answers {"rc": true}.
// - "Update.getProgress": see UpdateDownload::progress; {"rc": false}
//   before any download.
// Message thread, except the workers it starts; the destructor waits for
// them, so it must go before the web view they resolve through.
class UpdateService
{
public:
    // `webview` answers the page's current web view (may be null).
    UpdateService(std::shared_ptr<IHttpFetcher> fetcher, UpdateSource source, juce::File downloadFolder,
                  std::function<IWebview*()> webview);
    ~UpdateService();
    UpdateService(const UpdateService&) = delete;
    UpdateService& operator=(const UpdateService&) = delete;

    // Answers true when `command` is one of the three.
    bool run(const std::string& command, const Json::Value& params, Json::Value& result);

    // The query on a worker thread, `done` called there with its result
    // (the menu's check).
    void checkInBackground(std::function<void(const Json::Value&)> done);

private:
    void check(const Json::Value& params, Json::Value& result);
    void download(Json::Value& result);
    Json::Value progress() const;

    std::shared_ptr<IHttpFetcher> fetcher;
    const UpdateSource source;
    const juce::File downloadFolder;
    std::function<IWebview*()> webview;
    std::unique_ptr<UpdateDownload> running;
    std::mutex workersLock;
    std::vector<std::thread> workers;
};
} // namespace vlm::update
