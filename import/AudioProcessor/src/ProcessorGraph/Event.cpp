/*
 * Keeps callbacks by subscriber key and runs them synchronously on the thread calling trigger().
 */
#include "ProcessorGraph/Event.h"

#include <utility>

namespace vlm::audioprocessor
{

void Event::add(Callback callback, void* key)
{
    subscribers[key].push_back(std::move(callback));
}

void Event::erase(void* key)
{
    subscribers.erase(key);
}

void Event::trigger()
{
    // A callback must not erase its own key while this loop runs.
    for (auto& [key, callbacks] : subscribers)
        for (auto& callback : callbacks)
            callback();
}

} // namespace vlm::audioprocessor
