#include "GraphTestNodes.h"
#include "ProcessorGraph/SerialAudioProcessorGroup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using graphtest::AddNode;
using graphtest::RecordingNode;
using vlm::audioprocessor::AudioProcessor;
using vlm::audioprocessor::SerialAudioProcessorGroup;

namespace
{

constexpr int kChannels = 2;
constexpr int kLength = 4;

// A stereo block with input 10 everywhere and output 0, held by the caller.
class SerialGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int c = 0; c < kChannels; ++c)
        {
            inputs[c].resizeTo(kLength);
            outputs[c].resizeTo(kLength);
            for (int i = 0; i < kLength; ++i)
                inputs[c].data[i] = 10.0f;
        }
        param.channels = kChannels;
        param.inputs = inputs;
        param.outputs = outputs;
        group.Activate();
    }

    void add(AudioProcessor& node) { group.Insert(group.Size(), &node); }

    void expectOutputs(float value)
    {
        for (int c = 0; c < kChannels; ++c)
            for (int i = 0; i < kLength; ++i)
                EXPECT_FLOAT_EQ(outputs[c].data[i], value) << "channel " << c << " sample " << i;
    }

    AutoBuffer inputs[kChannels];
    AutoBuffer outputs[kChannels];
    AudioProcessor::ProcessParam param;
    SerialAudioProcessorGroup group;
};

} // namespace

TEST_F(SerialGroupTest, WithoutAProducingChildReturnsFalseAndLeavesTheOutputsAlone)
{
    outputs[0].data[0] = 7.0f;
    EXPECT_FALSE(group.Process(&param)); // no children

    AddNode silent(5.0f, false);
    add(silent);
    EXPECT_FALSE(group.Process(&param));
    EXPECT_EQ(silent.calls, 1);
    EXPECT_FLOAT_EQ(outputs[0].data[0], 7.0f);
}

// Producing children alternate between the caller's outputs and the scratch
// buffers: after an odd count the chain ends in the caller's outputs, after
// an even count its result is copied from scratch.
class SerialGroupProducers : public SerialGroupTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(SerialGroupProducers, ChainsTheChildrenAndReturnsTheLastResult)
{
    const int producers = GetParam();
    std::vector<std::unique_ptr<AddNode>> nodes;
    for (int i = 0; i < producers; ++i)
    {
        nodes.push_back(std::make_unique<AddNode>(static_cast<float>(i + 1)));
        add(*nodes.back());
    }

    ASSERT_TRUE(group.Process(&param));
    float expected = 10.0f;
    for (int i = 0; i < producers; ++i)
        expected += static_cast<float>(i + 1);
    expectOutputs(expected);

    const bool lastWroteCallerOutputs = nodes.back()->seenOutput == outputs[0].data;
    EXPECT_EQ(lastWroteCallerOutputs, producers % 2 == 1);
    // Each child reads what the previous one wrote.
    for (int i = 1; i < producers; ++i)
        EXPECT_EQ(nodes[i]->seenInput, nodes[i - 1]->seenOutput);
}

INSTANTIATE_TEST_SUITE_P(OneToFour, SerialGroupProducers, ::testing::Values(1, 2, 3, 4));

TEST_F(SerialGroupTest, AChildThatProducesNothingIsSkippedWithoutACopy)
{
    AddNode first(1.0f), idle(100.0f, false), last(2.0f);
    add(first);
    add(idle);
    add(last);

    ASSERT_TRUE(group.Process(&param));
    EXPECT_EQ(idle.seenInput, first.seenOutput);
    EXPECT_EQ(last.seenInput, first.seenOutput);
    EXPECT_EQ(last.seenOutput, idle.seenOutput);
    expectOutputs(13.0f); // copied back from scratch: two producers
}

// Overwrites its inputs in place, as the engine's level stage does.
struct InPlaceNode : AudioProcessor
{
    bool Process(ProcessParam* param) override
    {
        for (int c = 0; c < param->channels; ++c)
            for (int i = 0; i < param->inputs[c].count; ++i)
                param->inputs[c].data[i] = -1.0f;
        return false;
    }
};

TEST_F(SerialGroupTest, EveryChildSeesTheGroupInputAsItEnteredTheGroup)
{
    InPlaceNode clobber;
    AddNode reader;
    add(clobber);
    add(reader);

    ASSERT_TRUE(group.Process(&param));
    EXPECT_FLOAT_EQ(reader.seenGroupInput, 10.0f);
    expectOutputs(0.0f); // the reader itself saw the changed input
}

TEST_F(SerialGroupTest, AnInactiveGroupReturnsFalseWithoutTakingItsLock)
{
    AddNode node;
    add(node);
    group.Deactivate();

    group.GetLock().Lock();
    auto result = std::async(std::launch::async, [&] { return group.Process(&param); });
    // Were the lock taken, the call would wait for ever.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(result.get());
    group.GetLock().Unlock();
    EXPECT_EQ(node.calls, 0);
}

TEST_F(SerialGroupTest, ABlockNeverWaitsForAnEditInProgress)
{
    AddNode node;
    add(node);

    group.GetLock().Lock(); // an edit holds the group
    auto result = std::async(std::launch::async, [&] { return group.Process(&param); });
    // Were the lock waited for, the call would wait for ever.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(result.get());
    EXPECT_EQ(node.calls, 0);
    group.GetLock().Unlock();

    EXPECT_TRUE(group.Process(&param));
    EXPECT_EQ(node.calls, 1);
}

TEST_F(SerialGroupTest, NestedGroupsEachRunTheirChildren)
{
    SerialAudioProcessorGroup inner;
    inner.Activate();
    AddNode a(1.0f), b(2.0f), c(4.0f);
    inner.Insert(0, &a);
    inner.Insert(1, &b);
    add(inner);
    add(c);

    ASSERT_TRUE(group.Process(&param));
    expectOutputs(17.0f);
}

TEST(SerialGroupSystemParam, ParametersFlowToChildrenLastToFirstAndToLaterChildren)
{
    std::vector<const RecordingNode*> order;
    RecordingNode first(&order), second(&order);
    SerialAudioProcessorGroup group;
    group.Insert(0, &first);
    group.Insert(1, &second);
    // The default parameters reach nobody: the children already hold them.
    EXPECT_TRUE(order.empty());

    group.setSystemParam({48000, 256, 2, 0});
    ASSERT_EQ(order, (std::vector<const RecordingNode*>{&second, &first}));
    EXPECT_EQ(first.received[0].changes, AudioProcessor::kSampleRateChanged);

    RecordingNode later;
    group.Insert(2, &later);
    ASSERT_EQ(later.received.size(), 1u);
    EXPECT_EQ(later.received[0].sampleRate, 48000);
    EXPECT_EQ(later.received[0].bufferSize, 256);

    // A removed child keeps what it had.
    group.Remove(0);
    group.setSystemParam({44100, 256, 1, 0});
    EXPECT_EQ(first.getSystemParam().sampleRate, 48000);
    EXPECT_EQ(second.received.back().changes, AudioProcessor::kSampleRateChanged | AudioProcessor::kChannelsChanged);
}

TEST_F(SerialGroupTest, SteadyStateBlocksReuseTheScratchBuffers)
{
    AddNode a(1.0f), b(2.0f);
    add(a);
    add(b);
    ASSERT_TRUE(group.Process(&param));
    const float* scratchUsed = b.seenOutput;
    ASSERT_TRUE(group.Process(&param));
    EXPECT_EQ(b.seenOutput, scratchUsed); // same length, same storage: no allocation
    expectOutputs(13.0f);
}

TEST_F(SerialGroupTest, OnlyTheGroupsOwnAlternatingBuffersAreGivenAwayAsInputs)
{
    // The caller's input goes on as the caller said (a host keeps its own,
    // an enclosing group gives its alternating buffers away); every later
    // input is one of this group's buffers, never the same as the output.
    for (const bool callerGivesAway : {false, true})
    {
        SerialAudioProcessorGroup inner;
        AddNode innerFirst(1.0f), innerSecond(1.0f);
        inner.Insert(0, &innerFirst);
        inner.Insert(1, &innerSecond);
        inner.Activate();
        AddNode first(1.0f), idle(100.0f, false), second(1.0f), third(1.0f);
        SerialAudioProcessorGroup outer;
        for (AudioProcessor* child : {static_cast<AudioProcessor*>(&first), static_cast<AudioProcessor*>(&idle),
                                      static_cast<AudioProcessor*>(&inner), static_cast<AudioProcessor*>(&second),
                                      static_cast<AudioProcessor*>(&third)})
            outer.Insert(outer.Size(), child);
        outer.Activate();
        param.inputsDisposable = callerGivesAway;

        ASSERT_TRUE(outer.Process(&param));
        EXPECT_EQ(first.seenInputsDisposable, callerGivesAway);
        for (const AddNode* later : {&idle, &innerFirst, &innerSecond, &second, &third})
        {
            EXPECT_TRUE(later->seenInputsDisposable) << "caller gives away: " << callerGivesAway;
            EXPECT_NE(later->seenInput, later->seenOutput);
        }
        EXPECT_EQ(first.seenInput, inputs[0].data);
        expectOutputs(15.0f); // five producers, the input kept by the caller
        for (int c = 0; c < kChannels; ++c)
            for (int i = 0; i < kLength; ++i)
                ASSERT_FLOAT_EQ(inputs[c].data[i], 10.0f);
    }
}
