#pragma once

#include <chrono>
#include <thread>

namespace vlmhw_test
{
// Polls until `condition` holds; false once `limit` passed. The default limit
// is reached only by a fault, however loaded the machine: it measures nothing.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
} // namespace vlmhw_test
