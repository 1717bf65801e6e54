/*
 * Carries out the page's update commands and owns the threads behind them. A check runs on a
 * worker thread when somebody waits for its answer through a promise or callback, and on the
 * caller's thread otherwise. A download is a single UpdateDownload object, kept after it ends so
 * that its outcome can still be asked for. Workers and download use the fetcher and the source
 * held here, so the destructor waits for them all.
 */
#include "Update/UpdateService.h"

#include "NativeCommandHandler/CommandGuard.h"
#include "NativeCommandHandler/PageScript.h"
#include "Webview/IWebview.h"

namespace vlm::update
{
namespace
{
// The page sends its promise id as a text or a number.
std::string promiseIdOf(const Json::Value& params)
{
    if (!params.isObject())
        return {};
    const Json::Value& id = params["promiseId"];
    if (id.isString())
        return id.asString();
    // jsoncpp counts a real number without a fraction as integral, so 7.0 gives "7". The unsigned
    // branch keeps values above the signed range.
    if (id.isIntegral())
        return id.isUInt64() ? std::to_string(id.asUInt64()) : std::to_string(id.asInt64());
    return {};
}
} // namespace

UpdateService::UpdateService(std::shared_ptr<IHttpFetcher> httpFetcher, UpdateSource updateSource,
                             juce::File folder, std::function<IWebview*()> currentWebview)
    : fetcher(std::move(httpFetcher)), source(std::move(updateSource)), downloadFolder(std::move(folder)),
      webview(std::move(currentWebview))
{
}

UpdateService::~UpdateService()
{
    std::vector<std::thread> finishing;
    {
        // The threads are taken out under the lock and joined after its release, so the wait never
        // holds it.
        std::lock_guard<std::mutex> scope(workersLock);
        finishing.swap(workers);
    }
    for (std::thread& worker : finishing)
        worker.join();
    // The download keeps a reference to the fetcher, so it must end while the fetcher still
    // exists.
    running.reset();
}

bool UpdateService::run(const std::string& command, const Json::Value& params, Json::Value& result)
{
    if (command == "Update.Check")
        check(params, result);
    else if (command == "Update.Download")
        download(result);
    else if (command == "Update.getProgress")
        result = progress();
    else
        return false;
    return true;
}

void UpdateService::checkInBackground(std::function<void(const Json::Value&)> done)
{
    std::lock_guard<std::mutex> scope(workersLock);
    // The thread uses this object until it ends; it stays in the list, even when finished, for the
    // destructor to join.
    workers.emplace_back([this, done = std::move(done)] {
        vlm::commands::runGuardedThread("Update.Check", [&] { done(checkForUpdate(*fetcher, source)); });
    });
}

void UpdateService::check(const Json::Value& params, Json::Value& result)
{
    const std::string promiseId = promiseIdOf(params);
    if (promiseId.empty())
    {
        result = checkForUpdate(*fetcher, source);
        return;
    }
    // The view is asked for once the result is there, on the worker thread, so a view that is null
    // by then just drops the answer.
    checkInBackground([this, promiseId](const Json::Value& latest) {
        if (IWebview* view = webview ? webview() : nullptr)
            view->evaluateScript(vlm::page::resolve(promiseId, latest));
    });
    result = Json::Value(Json::objectValue);
    result["rc"] = true;
}

Json::Value UpdateService::progress() const
{
    if (running != nullptr)
        return running->progress();
    Json::Value none(Json::objectValue);
    none["rc"] = false;
    return none;
}

void UpdateService::download(Json::Value& result)
{
    result = Json::Value(Json::objectValue);
    // A second request leaves the running transfer alone.
    if (running != nullptr && running->isRunning())
    {
        result["rc"] = false;
        return;
    }
    // The earlier download has ended, so its destructor has no transfer to wait for. Its outcome
    // is gone from here on.
    running.reset();
    running = std::make_unique<UpdateDownload>(*fetcher, source, downloadFolder);
    running->start();
    result["rc"] = true;
}
} // namespace vlm::update
