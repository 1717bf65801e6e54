// Groups prepared for a longest block keep their buffers for every block up
// to it: the audio thread allocates nothing when the block length changes.
#include "GraphTestNodes.h"
#include "ProcessorGraph/ParallelAudioProcessorGroup.h"
#include "ProcessorGraph/SerialAudioProcessorGroup.h"
#include "TestSupport/AllocationCounter.h"

#include <gtest/gtest.h>

using graphtest::AddNode;
using vlm::audioprocessor::AudioProcessor;
using vlm::audioprocessor::ParallelAudioProcessorGroup;
using vlm::audioprocessor::SerialAudioProcessorGroup;

namespace
{
constexpr int kLongest = 512;

struct StereoBlock
{
    explicit StereoBlock(int samples)
    {
        for (int c = 0; c < 2; ++c)
        {
            inputs[c].resizeTo(samples);
            outputs[c].resizeTo(samples);
            for (int i = 0; i < samples; ++i)
                inputs[c].data[i] = static_cast<float>(c + 1) * 0.01f * static_cast<float>(i % 7);
        }
        param.channels = 2;
        param.inputs = inputs;
        param.outputs = outputs;
    }
    AutoBuffer inputs[2], outputs[2];
    AudioProcessor::ProcessParam param;
};

// serial( +1, parallel( serial(+2, +3), +4 ), +5 ): every buffer kind of
// both groups, nested.
struct NestedGraph
{
    NestedGraph()
    {
        innerSerial.Insert(0, &two);
        innerSerial.Insert(1, &three);
        innerSerial.Activate();
        parallel.Insert(0, &innerSerial);
        parallel.Insert(1, &four);
        parallel.Activate();
        top.Insert(0, &one);
        top.Insert(1, &parallel);
        top.Insert(2, &five);
        top.Activate();
    }
    AddNode one{1.0f}, two{2.0f}, three{3.0f}, four{4.0f}, five{5.0f};
    SerialAudioProcessorGroup innerSerial;
    ParallelAudioProcessorGroup parallel;
    SerialAudioProcessorGroup top;
};

// What the nested graph makes of x, in its order of float operations, with
// `extra` added at the end by a child appended later.
float nestedOf(float x, float extra = 0.0f)
{
    const float a = x + 1.0f;
    const float sum = (0.0f + (a + 4.0f)) + ((a + 2.0f) + 3.0f); // the parallel group sums last child first
    const float out = sum + 5.0f;
    return extra != 0.0f ? out + extra : out;
}

long allocationsOf(AudioProcessor& node, StereoBlock& block)
{
    alloc_counter::arm();
    node.Process(&block.param);
    return alloc_counter::disarm();
}
} // namespace

TEST(GroupBlockRoom, NoBlockUpToThePreparedLengthAllocatesWhateverTheOrderOfLengths)
{
    NestedGraph graph;
    graph.top.prepareForBlocks(kLongest);
    for (int length : {64, kLongest, 1, 300, kLongest, 17, 64})
    {
        StereoBlock block(length);
        EXPECT_EQ(allocationsOf(graph.top, block), 0) << length << " samples";
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                ASSERT_EQ(block.outputs[c].data[i], nestedOf(block.inputs[c].data[i]))
                    << length << " " << c << " " << i;
    }
}

TEST(GroupBlockRoom, AChildInsertedAfterThePreparationIsPreparedToo)
{
    NestedGraph graph;
    graph.top.prepareForBlocks(kLongest);
    SerialAudioProcessorGroup late;
    AddNode six{6.0f};
    late.Insert(0, &six);
    late.Activate();
    graph.top.Insert(3, &late);
    EXPECT_EQ(late.preparedBlockLength(), kLongest);
    EXPECT_EQ(graph.two.preparedBlockLength(), kLongest);
    for (int length : {kLongest, 100})
    {
        StereoBlock block(length);
        EXPECT_EQ(allocationsOf(graph.top, block), 0) << length << " samples";
        EXPECT_EQ(block.outputs[1].data[length - 1], nestedOf(block.inputs[1].data[length - 1], 6.0f));
    }
}

TEST(GroupBlockRoom, ABlockLongerThanPreparedStillRunsAndShorterOnesStayFree)
{
    NestedGraph graph;
    graph.top.prepareForBlocks(kLongest);
    {
        StereoBlock longer(kLongest + 100); // allowed to allocate: its buffers are its own
        graph.top.Process(&longer.param);
        EXPECT_EQ(longer.outputs[0].data[kLongest + 99], nestedOf(longer.inputs[0].data[kLongest + 99]));
    }
    StereoBlock block(kLongest);
    EXPECT_EQ(allocationsOf(graph.top, block), 0);
    EXPECT_EQ(block.outputs[0].data[kLongest - 1], nestedOf(block.inputs[0].data[kLongest - 1]));
}
