#include "MidiPorts/PortListWatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

TEST(PortListWatcher, ReportsOnlyAChangedList)
{
    std::mutex mutex;
    std::vector<vlmhw::MidiPortInfo> ports{{"T3 Head", "1-0"}};
    std::atomic<int> changes{0};
    vlmhw::PortListWatcher watcher(
        [&] {
            std::lock_guard<std::mutex> scope(mutex);
            return ports;
        },
        2ms, [&] { ++changes; });
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(changes.load(), 0) << "the same list is no change";
    {
        std::lock_guard<std::mutex> scope(mutex);
        ports.push_back({"T3 Head", "1-1"});
    }
    for (int i = 0; i < 400 && changes.load() == 0; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(changes.load(), 1);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(changes.load(), 1) << "reported once";
}
