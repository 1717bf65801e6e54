// The hand-over of prepared values from the message thread to the audio
// thread: the reader sees every published value whole, never one being
// written.
#include "Core/RealtimeHandover.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
// A value that shows a torn read: every element must equal the first.
struct Stamp
{
    std::array<int, 256> values{};
    std::vector<float> payload; // owned memory, replaced on the writer's side
};
} // namespace

TEST(RealtimeHandover, ReaderSeesThePublishedValue)
{
    RealtimeHandover<int> h;
    EXPECT_EQ(h.current(), 0);
    h.update([](int& next, const int& current) { next = current + 5; });
    EXPECT_EQ(h.current(), 5);
    {
        RealtimeHandover<int>::Reading r(h);
        EXPECT_EQ(*r, 5);
    }
    h.change([](int& v) { v *= 3; });
    EXPECT_EQ(h.read(), 15);
    h.release();
}

TEST(RealtimeHandover, ConcurrentReaderNeverSeesAHalfWrittenValue)
{
    RealtimeHandover<Stamp> h;
    std::atomic<bool> stop{false};
    std::atomic<long> torn{0}, reads{0};
    std::thread reader([&] {
        while (!stop.load())
        {
            RealtimeHandover<Stamp>::Reading r(h);
            const int first = r->values[0];
            for (int v : r->values)
                if (v != first)
                    torn.fetch_add(1);
            if (!r->payload.empty() && r->payload.back() != static_cast<float>(first))
                torn.fetch_add(1);
            reads.fetch_add(1);
        }
    });
    for (int i = 1; i <= 20000; ++i)
        h.update([&](Stamp& next, const Stamp&) {
            next.values.fill(i);
            next.payload.assign(static_cast<size_t>(i % 64 + 1), static_cast<float>(i));
        });
    while (reads.load() < 1000)
        std::this_thread::yield();
    stop.store(true);
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(h.current().values[0], 20000);
}
