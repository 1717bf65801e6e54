#pragma once

#include <functional>

namespace vlm::commands
{
// Runs `work` on the message thread and returns when it has finished:
// directly when the caller is the message thread or when the process has no
// message manager, else through JUCE's call-and-wait. Never call it while
// the message thread waits for the caller.
void callOnMessageThread(const std::function<void()>& work);

// True on the message thread, and in a process without a message manager.
bool isMessageThread();
} // namespace vlm::commands
