/*
 * Tells whether the caller is on JUCE's message thread and runs work there, blocking the caller
 * until it is done.
 */
#include "NativeCommandHandler/MessageThread.h"

#include <juce_events/juce_events.h>

namespace vlm::commands
{
bool isMessageThread()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager == nullptr || manager->isThisTheMessageThread();
}

void callOnMessageThread(const std::function<void()>& work)
{
    if (isMessageThread())
    {
        work();
        return;
    }
    // JUCE takes a plain function pointer, so the lambda captures nothing and receives the address
    // of `work` as its data.
    auto trampoline = [](void* data) -> void* {
        (*static_cast<const std::function<void()>*>(data))();
        return nullptr;
    };
    juce::MessageManager::getInstance()->callFunctionOnMessageThread(
        trampoline, const_cast<void*>(static_cast<const void*>(&work)));
}
} // namespace vlm::commands
