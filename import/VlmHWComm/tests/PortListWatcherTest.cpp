/*
 * Runs a PortListWatcher at a 2 ms interval on a fake port list and checks that it reports a
 * changed list once and an unchanged one not at all. The watcher's two callbacks count their calls
 * under one mutex and wake the test, which waits on the counts and then reads them.
 */
#include "MidiPorts/PortListWatcher.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;

namespace port_list_watcher_test
{
// The ports the watcher lists, and what it did: each step of the test waits
// for the watcher's own calls, with a bound only a broken watcher reaches.
class WatchedPorts
{
public:
    std::vector<vlmhw::MidiPortInfo> list()
    {
        std::lock_guard<std::mutex> scope(mutex);
        // Counting and copying share one lock, so a port added after this listing is counted
        // cannot be in its result.
        ++listings;
        happened.notify_all();
        return ports;
    }
    void reportChange()
    {
        std::lock_guard<std::mutex> scope(mutex);
        ++changes;
        happened.notify_all();
    }
    void add(const vlmhw::MidiPortInfo& port)
    {
        std::lock_guard<std::mutex> scope(mutex);
        ports.push_back(port);
    }
    // True once the watcher has listed `count` times in all.
    bool listedAtLeast(int count)
    {
        return waitFor([&] { return listings >= count; });
    }
    bool changedAtLeastOnce()
    {
        return waitFor([&] { return changes >= 1; });
    }
    int listingsSoFar()
    {
        std::lock_guard<std::mutex> scope(mutex);
        return listings;
    }
    int changesSoFar()
    {
        std::lock_guard<std::mutex> scope(mutex);
        return changes;
    }

private:
    template <typename Condition>
    bool waitFor(Condition condition)
    {
        // The condition runs with the mutex held, so it reads the counters directly; calling a
        // method that locks would lock the same mutex twice.
        std::unique_lock<std::mutex> scope(mutex);
        return happened.wait_for(scope, 30s, condition);
    }

    std::mutex mutex;
    std::condition_variable happened;
    std::vector<vlmhw::MidiPortInfo> ports{{"T3 Head", "1-0"}};
    int listings = 0;
    int changes = 0;
};

TEST(PortListWatcher, ReportsOnlyAChangedList)
{
    WatchedPorts watched;
    // Declared after `watched`, hence destroyed before it: the callbacks hold a reference to that
    // object.
    vlmhw::PortListWatcher watcher([&] { return watched.list(); }, 2ms, [&] { watched.reportChange(); });
    ASSERT_TRUE(watched.listedAtLeast(3)) << "the first list and two comparisons";
    EXPECT_EQ(watched.changesSoFar(), 0) << "the same list is no change";

    watched.add({"T3 Head", "1-1"});
    ASSERT_TRUE(watched.changedAtLeastOnce());
    // Counted from now: with 5 listings made it waits for the 7th, leaving room for a wrong second
    // report.
    ASSERT_TRUE(watched.listedAtLeast(watched.listingsSoFar() + 2)) << "two comparisons with the new list";
    EXPECT_EQ(watched.changesSoFar(), 1) << "reported once";
}
} // namespace port_list_watcher_test
