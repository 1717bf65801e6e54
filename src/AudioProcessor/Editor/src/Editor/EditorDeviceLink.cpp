/*
 * Lets other threads call the editor only while it exists, by counting the running calls under one
 * mutex. with() counts a call in, runs it unlocked and counts it out, while close() bars new calls
 * and then waits for the count to reach zero. A call must therefore never close the link itself,
 * or it would wait for its own end.
 */
#include "Editor/EditorDeviceLink.h"

#include "Editor/VlmAudioEditor.h"

bool EditorDeviceLink::with(const std::function<void(VlmAudioEditor&)>& call)
{
    VlmAudioEditor* target = nullptr;
    {
        std::lock_guard<std::mutex> scope(lock);
        if (closed)
            return false;
        target = editor;
        ++running;
    }
    // A destructor counts the call out even if it throws.
    struct Leave
    {
        EditorDeviceLink& link;
        ~Leave()
        {
            std::lock_guard<std::mutex> scope(link.lock);
            --link.running;
            link.changed.notify_all();
        }
    } leave{*this};
    call(*target);
    return true;
}

bool EditorDeviceLink::waitForPage()
{
    std::unique_lock<std::mutex> scope(lock);
    while (!closed && editor->webview() == nullptr)
        changed.wait_for(scope, std::chrono::seconds(1));
    return !closed;
}

void EditorDeviceLink::pageMade()
{
    std::lock_guard<std::mutex> scope(lock);
    changed.notify_all();
}

bool EditorDeviceLink::pause(std::chrono::milliseconds duration)
{
    std::unique_lock<std::mutex> scope(lock);
    return !changed.wait_for(scope, duration, [this] { return closed; });
}

void EditorDeviceLink::close()
{
    std::unique_lock<std::mutex> scope(lock);
    closed = true;
    changed.notify_all();
    changed.wait(scope, [this] { return running == 0; });
}
