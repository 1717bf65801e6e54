#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <map>
#include <mutex>

class IWebview;

// Tells the page about host-automation changes on the thread
// "AutomationNotifyThread". Changes collapse per parameter while they wait;
// each pass sends at most one notice per parameter in ascending order,
// 5 ms apart, then pauses 70 ms, so fast automation cannot flood the page.
class AutomationNotifier : private juce::Thread
{
public:
    explicit AutomationNotifier(IWebview& webview);
    // Stops the thread before the data it reads goes.
    ~AutomationNotifier() override;

    // Any thread. A later value of the same parameter replaces an unsent one.
    void insert(int index, float value);

private:
    void run() override;
    // Waits for changes (or the stop) and takes them all.
    std::map<int, float> takeWhenReady();

    IWebview& webview;
    std::mutex lock;
    std::condition_variable ready;
    std::map<int, float> pending;
    bool stopping = false;
};
