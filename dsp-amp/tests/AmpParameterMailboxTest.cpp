// Parameter hand-over between the message and the audio thread.
#include "mivoAmp/AmpParameterMailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Returns one drain's index and value pairs in callback order, so a test checks content and order
// in one comparison. Draining empties the box, so a second call yields only what was posted since.
std::vector<std::pair<int, float>> drained(AmpParameterMailbox& box)
{
    std::vector<std::pair<int, float>> applied;
    box.drain([&](int i, float v) { applied.emplace_back(i, v); });
    return applied;
}
} // namespace

TEST(AmpParameterMailbox, ValueIsReadableAtOnceButAppliedOnlyWhenDrained)
{
    AmpParameterMailbox box;
    box.post(3, 0.25f);
    EXPECT_FLOAT_EQ(box.value(3), 0.25f);
    EXPECT_TRUE(box.hasPending());
    EXPECT_EQ(drained(box), (std::vector<std::pair<int, float>>{{3, 0.25f}}));
    EXPECT_FALSE(box.hasPending());
    EXPECT_TRUE(drained(box).empty());
}

TEST(AmpParameterMailbox, AppliesInTheOrderOfTheLastPostAndOnceWithTheLatestValue)
{
    // A later change may depend on an earlier one (a mode switch, then the knob
    // it re-reads), so the order of the page's changes is kept.
    AmpParameterMailbox box;
    box.post(2, 0.1f);
    box.post(1, 0.2f);
    box.post(7, 0.3f);
    // Posting 2 again moves it behind 1 and 7, and its earlier 0.1 is never delivered.
    box.post(2, 0.4f);
    EXPECT_EQ(drained(box), (std::vector<std::pair<int, float>>{{1, 0.2f}, {7, 0.3f}, {2, 0.4f}}));
}

TEST(AmpParameterMailbox, StoreAndDiscardLeaveNothingPending)
{
    AmpParameterMailbox box;
    box.store(5, 0.75f);
    EXPECT_FALSE(box.hasPending());
    box.post(6, 0.5f);
    // Discarding cancels only the hand-over: the 0.5 stays readable through value().
    box.discardPending();
    EXPECT_TRUE(drained(box).empty());
    EXPECT_FLOAT_EQ(box.value(5), 0.75f);
    EXPECT_FLOAT_EQ(box.value(6), 0.5f);
}

TEST(AmpParameterMailbox, EveryPostFromAnotherThreadArrivesWithItsLastValue)
{
    AmpParameterMailbox box;
    std::atomic<bool> done{false};
    float seen[AmpParameterMailbox::kCapacity] = {};
    std::thread poster([&] {
        // Rounds start at 1, so a 0 left in seen means that index never arrived.
        for (int round = 1; round <= 2000; ++round)
            for (int i = 0; i < 24; ++i)
                box.post(i, static_cast<float>(round));
        done = true;
    });
    // Drains overlap the posts here, so rounds may be skipped; only the final value counts.
    while (!done)
        box.drain([&](int i, float v) { seen[i] = v; });
    poster.join();
    // Posts made after the loop's last drain but before done was seen are still pending; without
    // this drain an index could keep an older round.
    box.drain([&](int i, float v) { seen[i] = v; });
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(seen[i], 2000.0f) << i;
}
