#pragma once

#include <functional>
#include <map>
#include <vector>

namespace vlm::audioprocessor
{

// Callbacks grouped by a subscriber key. trigger() runs the keys in ascending
// address order and each key's callbacks in the order they were added.
class Event
{
public:
    using Callback = std::function<void()>;

    void add(Callback callback, void* key);
    // Drops every callback registered under the key.
    void erase(void* key);
    void trigger();

private:
    std::map<void*, std::vector<Callback>> subscribers;
};

} // namespace vlm::audioprocessor
