/*
 * Runs one sign-in across two threads. The listener's thread judges the redirect and stores a
 * verdict under a lock; a timer on the message thread picks it up, and also watches for a hidden
 * page and the deadline. Each ending goes through settle, which answers the page once.
 */
#include "Facebook/LoginSession.h"

#include "Log/VlmLog.h"
#include "NativeCommandHandler/PageScript.h"
#include "Webview/IWebview.h"

namespace
{
constexpr const char* kRedirectPath = "/signed-in";
// A verdict, a hidden editor or the deadline is noticed about this much later at most.
constexpr int kTickMs = 100;
} // namespace

LoginSession::LoginSession(Setup s) : setup(std::move(s)), attempt(vlm::oauth::newAttempt())
{
}

LoginSession::~LoginSession()
{
    stopTimer();
    // Must come before the members go: the listener's callback uses the verdict and its lock,
    // which are declared after the listener and so destroyed before it.
    listener.stop();
}

bool LoginSession::start()
{
    const bool listening = listener.start(kRedirectPath, [this](const std::string& target) {
        const std::string url = "http://127.0.0.1:" + std::to_string(listener.port()) + target;
        vlm::oauth::Verdict judged = vlm::oauth::judgeRedirect(url, target, attempt);
        // Copied now, because judged is moved from below and the reply still needs the flag.
        const bool resolved = judged.resolved;
        {
            std::lock_guard<std::mutex> scope(verdictLock);
            verdict = std::move(judged);
        }
        return resolved ? std::string("You are signed in. You can close this tab and return to MIVO Amp 2.")
                        : std::string("The sign-in did not complete. You can close this tab and try again in MIVO Amp 2.");
    });
    if (!listening)
    {
        VLM_LOG(kVlmLogError, "fb login: no loopback listener");
        cancel();
        return false;
    }
    // The address holds no secret, but the log keeps only the fact.
    VLM_LOG(kVlmLogLog, "fb login: opening the sign-in page in the browser");
    // The listener has to be running by now, since its port is part of the address.
    if (!setup.openInBrowser || !setup.openInBrowser(vlm::oauth::dialogAddress(setup.clientId, setup.scope,
                                                                               listener.address(), attempt)))
    {
        VLM_LOG(kVlmLogError, "fb login: the browser could not be opened");
        cancel();
        return false;
    }
    if (setup.dialog != nullptr)
        setup.dialog->show(setup.owner, [this] { cancel(); });
    deadline = std::chrono::steady_clock::now() + setup.waitLimit;
    startTimer(kTickMs);
    return true;
}

void LoginSession::bringToFront()
{
    if (setup.dialog != nullptr)
        setup.dialog->bringToFront();
}

void LoginSession::timerCallback()
{
    std::optional<vlm::oauth::Verdict> arrived;
    {
        std::lock_guard<std::mutex> scope(verdictLock);
        // Takes the verdict out under the lock, so that settling happens without holding it. A
        // verdict is handled before the other checks and wins even when the deadline has passed.
        arrived.swap(verdict);
    }
    if (arrived)
    {
        VLM_LOG(arrived->resolved ? kVlmLogLog : kVlmLogError, arrived->resolved ? "fb login: signed in"
                                                                                : "fb login: the redirect brought no code of ours");
        settle(arrived->resolved, arrived->value);
        return;
    }
    if (setup.pageVisible && !setup.pageVisible())
    {
        VLM_LOG(kVlmLogLog, "fb login: the editor was hidden");
        cancel();
        return;
    }
    if (std::chrono::steady_clock::now() >= deadline)
    {
        VLM_LOG(kVlmLogLog, "fb login: no answer in time");
        cancel();
    }
}

// Also used for failed starts, hidden editors and timeouts, so the page sees the same errorType
// for all of them.
void LoginSession::cancel()
{
    Json::Value value(Json::objectValue);
    value["errorType"] = "pressCloseButton";
    settle(false, value);
}

void LoginSession::settle(bool resolved, const Json::Value& value)
{
    if (done)
        return;
    // Set before the script runs, so a further call from any path returns at once.
    done = true;
    stopTimer();
    // Posted here rather than through performPromiseAction, which logs the
    // script: the code and the redirect address stay out of the log.
    if (setup.page != nullptr)
        setup.page->evaluateScript(vlm::page::promiseAction(setup.deferredId, resolved ? "resolve" : "reject", value));
    // The window goes now; the listener's thread ends with the session.
    setup.dialog.reset();
}
