// The hand-over of measurements from the audio thread to the message thread:
// the reader sees the latest published value whole, never one being written,
// and never an older one after a newer.
#include "Core/LatestSnapshot.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace latest_snapshot_test
{
namespace
{
// Every element equal: a torn read shows as a mixture.
using Stamp = std::array<int, 512>;
} // namespace

TEST(LatestSnapshot, ReaderSeesTheLatestPublishedValue)
{
    LatestSnapshot<Stamp> s;
    EXPECT_EQ(s.latest()[0], 0) << "value-initialised before anything is published";
    for (int i = 1; i <= 3; ++i)
    {
        s.toWrite().fill(i);
        s.publish();
    }
    EXPECT_EQ(s.latest()[511], 3);
    EXPECT_EQ(s.latest()[0], 3) << "reading again without a publication keeps the value";
    s.toWrite().fill(4);
    EXPECT_EQ(s.latest()[0], 3) << "a value being written is not visible";
    s.publish();
    EXPECT_EQ(s.latest()[0], 4);
}

TEST(LatestSnapshot, ConcurrentReaderNeverSeesAHalfWrittenOrOlderValue)
{
    LatestSnapshot<Stamp> s;
    std::atomic<bool> stop{false};
    long torn = 0, backwards = 0;
    std::thread reader([&] {
        int last = 0;
        while (!stop.load())
        {
            const Stamp& v = s.latest();
            for (int x : v)
                if (x != v[0])
                {
                    ++torn;
                    break;
                }
            if (v[0] < last)
                ++backwards;
            last = v[0];
        }
    });
    for (int i = 1; i <= 50000; ++i)
    {
        s.toWrite().fill(i);
        s.publish();
    }
    stop.store(true);
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(s.latest()[0], 50000);
}
} // namespace latest_snapshot_test
