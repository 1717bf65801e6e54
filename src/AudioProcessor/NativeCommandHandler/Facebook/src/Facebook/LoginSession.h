#pragma once

#include "Facebook/LoginWaitDialog.h"
#include "Facebook/LoopbackListener.h"
#include "Facebook/OAuthLogin.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class IWebview;

// One sign-in: the loopback listener, the waiting window and the page's
// promise, settled exactly once. Lives on the message thread; the
// listener's thread only leaves the verdict for the session's timer.
class LoginSession : private juce::Timer
{
public:
    struct Setup
    {
        IWebview* page = nullptr;
        int deferredId = -1;
        std::string clientId;
        std::string scope;
        std::chrono::milliseconds waitLimit{0};
        std::function<bool()> pageVisible;
        std::function<bool(const std::string& address)> openInBrowser;
        std::unique_ptr<LoginWaitDialog> dialog;
        juce::Component* owner = nullptr;
    };

    explicit LoginSession(Setup setup);
    ~LoginSession() override;

    // Listens, opens the browser and shows the window; false (and the
    // promise rejected) when the listener or the browser could not start.
    bool start();
    bool finished() const { return done; }
    void bringToFront();
    std::string redirectAddress() const { return listener.address(); }

private:
    void timerCallback() override;
    void settle(bool resolved, const Json::Value& value);
    void cancel();

    Setup setup;
    vlm::oauth::Attempt attempt;
    LoopbackListener listener;
    std::chrono::steady_clock::time_point deadline;
    std::mutex verdictLock;
    std::optional<vlm::oauth::Verdict> verdict;
    bool done = false;
};
