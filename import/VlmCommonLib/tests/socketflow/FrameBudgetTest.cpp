// The frame budget's accounting: a frame holds what has arrived of it, not
// what its header claims; each connection has a share no other takes; and a
// frame grows in the common pool only while every frame being read can
// still finish, so that half-arrived frames never wait for each other.
#include "IPC/FrameBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace frame_budget_test
{
using vlm::ipc::FrameBudget;
using Frame = FrameBudget::Frame;

// Small enough to count by hand: a pool of 1000 bytes, a share of 100.
constexpr std::size_t kPool = 1000;
constexpr std::size_t kShare = 100;
// Only a fault waits this long; then the test fails rather than hangs.
constexpr auto kFaultOnly = std::chrono::seconds(10);

template <class Condition>
bool eventually(Condition done)
{
    const auto end = std::chrono::steady_clock::now() + kFaultOnly;
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    return done();
}

// Grows `frame` on a thread of its own; the answer comes once it was let.
std::future<bool> growLater(Frame& frame, std::size_t bytes, const std::atomic<bool>& stop)
{
    return std::async(std::launch::async, [&frame, bytes, &stop] { return frame.grow(bytes, stop); });
}

// Lets a reader still waiting go when a test ends early, rather than hang.
struct StopOnExit
{
    std::atomic<bool>& stop;
    FrameBudget& budget;
    ~StopOnExit()
    {
        stop = true;
        budget.wake();
    }
};

bool answered(std::future<bool>& growing)
{
    return growing.wait_for(kFaultOnly) == std::future_status::ready && growing.get();
}

// Grows `frame` where that must not wait for other frames: true when it was
// let in time. One still waiting then is stopped, so that the fault fails
// the test instead of hanging it.
bool grewInTime(FrameBudget& budget, Frame& frame, std::size_t bytes)
{
    std::atomic<bool> stop{false};
    std::future<bool> growing = growLater(frame, bytes, stop);
    if (growing.wait_for(kFaultOnly) != std::future_status::ready)
    {
        stop = true;
        budget.wake();
    }
    return growing.get();
}

TEST(FrameBudget, AFrameHoldsWhatHasArrivedNotWhatItsHeaderClaims)
{
    FrameBudget budget(kPool, kShare);
    FrameBudget::Connection connection;
    {
        std::optional<Frame> frame = budget.begin(connection, 800);
        ASSERT_TRUE(frame);
        EXPECT_EQ(budget.held(), 0u) << "the declared length was taken before anything arrived";
        ASSERT_TRUE(grewInTime(budget, *frame, 60));
        ASSERT_TRUE(grewInTime(budget, *frame, 300));
        EXPECT_EQ(budget.held(), 360u);
        EXPECT_EQ(frame->held(), 360u);
        EXPECT_FALSE(grewInTime(budget, *frame, 441)) << "past its declared length";
        ASSERT_TRUE(grewInTime(budget, *frame, 440));
        frame->complete();
        EXPECT_FALSE(grewInTime(budget, *frame, 1)) << "a whole frame takes no more";
        EXPECT_EQ(budget.held(), 800u);
    }
    EXPECT_EQ(budget.held(), 0u) << "a frame that goes gives its bytes back";

    // One frame at a time per connection; one that could never fit is refused.
    std::optional<Frame> reading = budget.begin(connection, 10);
    EXPECT_FALSE(budget.begin(connection, 10));
    FrameBudget::Connection other;
    EXPECT_FALSE(budget.begin(other, kPool + kShare + 1));
    EXPECT_TRUE(budget.begin(other, kPool + kShare));
}

TEST(FrameBudget, HalfArrivedFramesLeaveRoomForOneToFinishAndSharesForEveryone)
{
    FrameBudget budget(kPool, kShare);
    std::atomic<bool> stop{false};
    FrameBudget::Connection first, second, small;
    std::optional<Frame> a = budget.begin(first, 900);
    std::optional<Frame> b = budget.begin(second, 900);
    ASSERT_TRUE(a && b);
    // The first holds its share and 500 of the pool, needing 300 more.
    ASSERT_TRUE(grewInTime(budget, *a, 600));
    // The second may take the pool only while the first can still finish
    // (and, with what the first then gives back, the second): 200 of it.
    ASSERT_TRUE(grewInTime(budget, *b, kShare + 200)) << "a frame waited for room for all it declared";
    std::future<bool> blocked = growLater(*b, 1, stop);
    const StopOnExit unblock{stop, budget};
    ASSERT_TRUE(eventually([&] { return budget.waiting() == 1; }));

    // Another connection's small frame comes out of its own share at once.
    std::optional<Frame> request = budget.begin(small, kShare);
    ASSERT_TRUE(request);
    std::atomic<bool> stopRequest{false};
    std::future<bool> quick = growLater(*request, kShare, stopRequest);
    {
        const StopOnExit giveUp{stopRequest, budget};
        quick.wait_for(kFaultOnly);
    }
    EXPECT_TRUE(quick.get()) << "a small request waited for the frames being read";
    EXPECT_EQ(budget.waiting(), 1u);

    // The first finishes; once its receiver has run it gives its bytes back
    // and the second goes on.
    ASSERT_TRUE(grewInTime(budget, *a, 300));
    a->complete();
    a.reset();
    EXPECT_TRUE(answered(blocked));
    EXPECT_TRUE(grewInTime(budget, *b, 899 - kShare - 200));
    EXPECT_EQ(budget.held(), 900u + kShare);
}

TEST(FrameBudget, AWaitingReaderStopsWhenToldAndGivesBackWhatItHeld)
{
    FrameBudget budget(kPool, kShare);
    std::atomic<bool> stop{false};
    FrameBudget::Connection first, second;
    std::optional<Frame> a = budget.begin(first, kPool + kShare);
    ASSERT_TRUE(a && grewInTime(budget, *a, kPool));
    std::optional<Frame> b = budget.begin(second, 500);
    ASSERT_TRUE(b && grewInTime(budget, *b, kShare));
    std::future<bool> blocked = growLater(*b, 1, stop);
    const StopOnExit unblock{stop, budget};
    ASSERT_TRUE(eventually([&] { return budget.waiting() == 1; }));
    stop = true;
    budget.wake();
    ASSERT_EQ(blocked.wait_for(kFaultOnly), std::future_status::ready);
    EXPECT_FALSE(blocked.get());
    b.reset();
    a.reset();
    EXPECT_EQ(budget.held(), 0u);
}
} // namespace frame_budget_test
