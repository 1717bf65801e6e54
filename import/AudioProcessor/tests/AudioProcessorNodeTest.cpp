/*
 * Checks the order in which Event runs its callbacks, and how a node keeps its active state and
 * system parameters. Event is driven directly through add, erase and trigger. The node tests use
 * RecordingNode, whose received list shows whether setSystemParam passed a change on.
 */
#include "GraphTestNodes.h"
#include "ProcessorGraph/Event.h"

#include <gtest/gtest.h>

#include <string>

using graphtest::RecordingNode;
using vlm::audioprocessor::AudioProcessor;
using vlm::audioprocessor::Event;

TEST(Event, RunsKeysInAddressOrderAndEachKeysCallbacksInOrderOfAddition)
{
    Event event;
    // Elements of one array have a defined address order, so keys[0] is sure to sort before
    // keys[1].
    char keys[2];
    std::string trace;
    // Added out of address order on purpose.
    event.add([&] { trace += "b1"; }, &keys[1]);
    event.add([&] { trace += "a1"; }, &keys[0]);
    event.add([&] { trace += "b2"; }, &keys[1]);
    event.add([&] { trace += "a2"; }, &keys[0]);

    event.trigger();
    EXPECT_EQ(trace, "a1a2b1b2");

    trace.clear();
    event.erase(&keys[0]);
    event.trigger();
    EXPECT_EQ(trace, "b1b2");
}

TEST(AudioProcessorNode, StartsInactiveWithDefaultSystemParameters)
{
    RecordingNode node;
    EXPECT_FALSE(node.IsActive());
    EXPECT_EQ(node.getSystemParam().sampleRate, 44100);
    EXPECT_EQ(node.getSystemParam().bufferSize, 0);
    EXPECT_EQ(node.getSystemParam().channels, 2);
}

TEST(AudioProcessorNode, ActivateAndDeactivateFireEvenWithoutAChange)
{
    RecordingNode node;
    int fired = 0;
    node.activeChanged.add([&] { ++fired; }, &fired);

    node.Activate();
    node.Activate();
    EXPECT_TRUE(node.IsActive());
    node.Deactivate();
    node.Deactivate();
    EXPECT_FALSE(node.IsActive());
    // Two activations and two deactivations make four calls, although only the first of each pair
    // changes the state.
    EXPECT_EQ(fired, 4);
}

struct SystemParamCase
{
    const char* why;
    AudioProcessor::SystemParam given;
    bool notified;
    int32_t changes;
};

TEST(AudioProcessorNode, SetSystemParamComparesOnlyRateAndChannels)
{
    // Each case is compared with the defaults of 44100 and 2 channels. A new rate sets bit 1 and a
    // new channel count bit 2, so 96000 with one channel gives 1 + 2 = 3, not the 7 passed in.
    const SystemParamCase cases[] = {
        {"new block length only", {44100, 512, 2, 0}, false, 0},
        {"caller's change bits are ignored", {44100, 0, 2, 3}, false, 0},
        {"channel count only", {44100, 256, 1, 0}, true, 2},
        {"sample rate only", {48000, 0, 2, 0}, true, 1},
        {"both", {96000, 64, 1, 7}, true, 3},
    };
    for (const SystemParamCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        // A fresh node per case keeps one case's stored parameters from becoming the next one's
        // baseline.
        RecordingNode node;
        node.setSystemParam(c.given);

        // Stops the test on a mismatch, since received[0] is read below.
        ASSERT_EQ(node.received.size(), c.notified ? 1u : 0u);
        const auto& stored = node.getSystemParam();
        if (!c.notified)
        {
            // Nothing at all is stored, not even the new block length.
            EXPECT_EQ(stored.bufferSize, 0);
            continue;
        }
        EXPECT_EQ(node.received[0].changes, c.changes);
        EXPECT_EQ(stored.changes, c.changes);
        EXPECT_EQ(stored.sampleRate, c.given.sampleRate);
        EXPECT_EQ(stored.bufferSize, c.given.bufferSize);
        EXPECT_EQ(stored.channels, c.given.channels);
    }
}
