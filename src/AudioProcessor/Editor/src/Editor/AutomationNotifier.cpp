/*
 * Carries parameter changes from whichever thread calls insert to the page through one map guarded
 * by the lock. The notifier's own thread sleeps until the map has entries, takes them all and
 * evaluates one script for each.
 */
#include "Editor/AutomationNotifier.h"

#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandGuard.h"
#include "NativeCommandHandler/PageScript.h"
#include "Webview/IWebview.h"

AutomationNotifier::AutomationNotifier(IWebview& view) : juce::Thread("AutomationNotifyThread"), webview(view)
{
    startThread(juce::Thread::Priority::low);
}

AutomationNotifier::~AutomationNotifier()
{
    // The exit flag is set before the stop, so the thread woken by it finds threadShouldExit true
    // and sends nothing more.
    signalThreadShouldExit();
    {
        std::lock_guard<std::mutex> scope(lock);
        stopping = true;
    }
    ready.notify_all();
    notify(); // ends the 70 ms pause
    stopThread(-1);
}

void AutomationNotifier::insert(int index, float value)
{
    {
        std::lock_guard<std::mutex> scope(lock);
        pending[index] = value;
    }
    ready.notify_one();
}

std::map<int, float> AutomationNotifier::takeWhenReady()
{
    std::unique_lock<std::mutex> scope(lock);
    ready.wait(scope, [this] { return stopping || !pending.empty(); });
    // Emptying the map in one swap frees the lock before any script runs.
    return std::exchange(pending, {});
}

void AutomationNotifier::run()
{
    VLM_LOG(kVlmLogLog, "start AutomationNotifyThread..");
    vlm::commands::runGuardedThread("AutomationNotifyThread", [this] {
        while (!threadShouldExit())
        {
            for (const auto& [index, value] : takeWhenReady())
            {
                if (threadShouldExit())
                    return;
                webview.evaluateScript(vlm::page::automationNotice(index, value));
                wait(5);
            }
            wait(70);
        }
    });
}
