/*
 * Stands in for the browser: the code under test calls the IWebview methods, which store their
 * arguments or raise a counter, and the test reads the results back as copies. Scripts gather in
 * order of arrival until takeScripts empties the list. waitForScripts polls that same list without
 * removing anything, so it finds only scripts that arrived since the last take. A mutex guards the
 * script list, counters, address and size, so a test can read them while another thread posts.
 */
#pragma once

#include "MessagePump.h"
#include "Webview/IWebview.h"

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// A web view for headless tests: makes no browser and records what it is
// asked to do. Scripts may be posted from any thread.
class RecordingWebview : public IWebview
{
public:
    void create(juce::Component* parent, const std::string& url) override
    {
        std::lock_guard<std::mutex> scope(lock);
        // Only the pointer is kept for parent() to return; nothing is added to the component.
        createdIn = parent;
        address = url;
        ++creations;
    }
    void resize(int w, int h) override
    {
        std::lock_guard<std::mutex> scope(lock);
        width = w;
        height = h;
    }
    std::string evaluateScript(const std::string& script) override
    {
        std::lock_guard<std::mutex> scope(lock);
        scripts.push_back(script);
        // No script is run, so the caller gets an empty result whatever it asked for.
        return {};
    }
    void setDelegte(IWebviewDelegate* d) override { owner = d; }
    void reload() override
    {
        std::lock_guard<std::mutex> scope(lock);
        ++reloads;
    }
    void repaint() override
    {
        std::lock_guard<std::mutex> scope(lock);
        ++repaints;
    }
    IWebviewDelegate* delegate() const override { return owner; }

    std::vector<std::string> takeScripts()
    {
        std::lock_guard<std::mutex> scope(lock);
        // Handing over the list and leaving an empty one happens under one lock, so a script
        // posted meanwhile lands either in this batch or in the next, never in both or neither.
        return std::exchange(scripts, {});
    }
    std::vector<std::string> allScripts() const
    {
        std::lock_guard<std::mutex> scope(lock);
        return scripts;
    }
    // Scripts containing `text`, waiting (and running the message loop when
    // called on the message thread) until `count` arrived or `timeout` (by
    // default one that only a fault reaches).
    std::vector<std::string> waitForScripts(const std::string& text, std::size_t count,
                                            std::chrono::milliseconds timeout = std::chrono::seconds(30)) const
    {
        // The steady clock keeps the deadline right when the system time is changed.
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;)
        {
            // Each round starts afresh from a full snapshot, so a script seen in an earlier round
            // is not counted twice.
            std::vector<std::string> found;
            for (const std::string& script : allScripts())
                if (script.find(text) != std::string::npos)
                    found.push_back(script);
            // The list is searched before the time is checked, so even a zero timeout looks once.
            // The result can hold more than `count` scripts, or fewer after a timeout, so the
            // caller has to check its size.
            if (found.size() >= count || std::chrono::steady_clock::now() >= end)
                return found;
            // The lock is not held here: a message dispatched by the pump may call evaluateScript,
            // which takes the same non-recursive mutex on this thread.
            pumpMessages(std::chrono::milliseconds(5));
        }
    }
    std::string url() const
    {
        std::lock_guard<std::mutex> scope(lock);
        return address;
    }
    int creationCount() const
    {
        std::lock_guard<std::mutex> scope(lock);
        return creations;
    }
    int reloadCount() const
    {
        std::lock_guard<std::mutex> scope(lock);
        return reloads;
    }
    int repaintCount() const
    {
        std::lock_guard<std::mutex> scope(lock);
        return repaints;
    }
    std::pair<int, int> size() const
    {
        std::lock_guard<std::mutex> scope(lock);
        // Both values are read under one lock, so they come from the same resize.
        return {width, height};
    }
    juce::Component* parent() const
    {
        std::lock_guard<std::mutex> scope(lock);
        return createdIn;
    }

private:
    mutable std::mutex lock;
    std::vector<std::string> scripts;
    IWebviewDelegate* owner = nullptr;
    juce::Component* createdIn = nullptr;
    std::string address;
    int creations = 0;
    int reloads = 0;
    int repaints = 0;
    int width = 0;
    int height = 0;
};
