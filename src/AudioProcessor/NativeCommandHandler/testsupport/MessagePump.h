#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace juce
{
// JUCE's own dispatcher of one queued message (what its dispatch loop runs);
// the build permits no modal loops, so tests call it directly.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

// Lets time pass in a test: on the message thread it dispatches queued
// messages (timers, async calls, call-and-wait requests of other threads)
// for that long; elsewhere it sleeps.
inline void pumpMessages(std::chrono::milliseconds time)
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr || !manager->isThisTheMessageThread())
    {
        juce::Thread::sleep(static_cast<int>(time.count()));
        return;
    }
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

// Pumps until `done()` holds or `timeout` passed; answers done(). The default
// is reached only by a fault, however loaded the machine.
template <class Condition>
bool pumpUntil(Condition done, std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done() && std::chrono::steady_clock::now() < end)
        pumpMessages(std::chrono::milliseconds(2));
    return done();
}

// Runs every message posted to the message thread before the call (the
// queue is first in, first out), however slow the machine: what a pause
// would leave to luck. On the message thread; false only for a fault.
inline bool pumpPosted()
{
    auto ran = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([ran] { ran->store(true); });
    return pumpUntil([&] { return ran->load(); });
}
