#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class VlmAudioEditor;

// How the device threads reach the editor. The device manager keeps the
// delegation for the rest of the run, so the editor may go while a device
// thread is about to call it: calls run only while the editor exists, and
// the editor's destructor closes the link, which wakes waiting calls and
// waits for running ones to end.
class EditorDeviceLink
{
public:
    explicit EditorDeviceLink(VlmAudioEditor& editor) : editor(&editor) {}
    EditorDeviceLink(const EditorDeviceLink&) = delete;
    EditorDeviceLink& operator=(const EditorDeviceLink&) = delete;

    // Runs the call with the editor; false, without running it, once closed.
    bool with(const std::function<void(VlmAudioEditor&)>& call);

    // Waits until the editor has a web view, looking once a second and when
    // told the page exists; false when the link closes meanwhile.
    bool waitForPage();
    // Wakes the page waiters: the web view exists now.
    void pageMade();
    // Sleeps; false (at once) when the link closes meanwhile.
    bool pause(std::chrono::milliseconds duration);

    // The editor goes: no new call runs, waiters give up, running calls end.
    void close();

private:
    std::mutex lock;
    std::condition_variable changed;
    VlmAudioEditor* editor;
    bool closed = false;
    int running = 0;
};
