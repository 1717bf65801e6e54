/*
 * Runs parallel and exclusive groups on a three-sample mono block of ones, so an expected output
 * is simply the sum of what the contributing children write. The exclusive tests use small serial
 * groups as children, because those have an active state that decides whether they contribute.
 * They switch children both through SetActiveItem and by activating a child directly, and then
 * check which child the group holds as active and which ones it left alone.
 */
#include "GraphTestNodes.h"
#include "ProcessorGraph/ExclusiveAudioProcessorGroup.h"
#include "ProcessorGraph/ParallelAudioProcessorGroup.h"
#include "ProcessorGraph/SerialAudioProcessorGroup.h"

#include <gtest/gtest.h>

using graphtest::AddNode;
using vlm::audioprocessor::AudioProcessor;
using vlm::audioprocessor::ExclusiveAudioProcessorGroup;
using vlm::audioprocessor::ParallelAudioProcessorGroup;
using vlm::audioprocessor::SerialAudioProcessorGroup;

namespace
{

// param points at this object's own buffers, so a copy would still refer to the original's.
struct MonoBlock
{
    MonoBlock()
    {
        input.resizeTo(3);
        output.resizeTo(3);
        for (int i = 0; i < 3; ++i)
            input.data[i] = 1.0f;
        param.channels = 1;
        param.inputs = &input;
        param.outputs = &output;
    }
    AutoBuffer input, output;
    AudioProcessor::ProcessParam param;
};

// A child group that passes its input on with an offset while it is active.
struct ActiveBranch
{
    // The branch starts inactive. node is declared before group, so the group is destroyed while
    // its child still exists.
    explicit ActiveBranch(float offset) : node(offset) { group.Insert(0, &node); }
    AddNode node;
    SerialAudioProcessorGroup group;
};

} // namespace

TEST(ParallelGroup, SumsTheOutputsOfTheProducingChildren)
{
    MonoBlock block;
    ParallelAudioProcessorGroup group;
    // An inactive group would return false without running its children.
    group.Activate();
    AddNode plusOne(1.0f), plusTwo(2.0f), idle(50.0f, false);
    group.Insert(0, &plusOne);
    group.Insert(1, &idle);
    group.Insert(2, &plusTwo);

    // Even an input the caller gives away is kept: every child reads it.
    block.param.inputsDisposable = true;
    ASSERT_TRUE(group.Process(&block.param));
    // The children give 1 + 1 = 2 and 1 + 2 = 3; the idle one's offset of 50 never enters the sum.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(block.output.data[i], 2.0f + 3.0f);
    // Every child gets the group's own buffers.
    EXPECT_EQ(plusOne.seenInput, block.input.data);
    EXPECT_EQ(idle.seenOutput, block.output.data);
    for (const AddNode* child : {&plusOne, &idle, &plusTwo})
        EXPECT_FALSE(child->seenInputsDisposable);
}

TEST(ParallelGroup, ReturnsFalseWhenNoChildProduced)
{
    MonoBlock block;
    // A marker value that shows whether the group writes to the outputs although no child
    // produced.
    block.output.data[0] = 9.0f;
    ParallelAudioProcessorGroup group;
    group.Activate();
    AddNode idle(1.0f, false);
    group.Insert(0, &idle);

    EXPECT_FALSE(group.Process(&block.param));
    EXPECT_FLOAT_EQ(block.output.data[0], 9.0f);
}

TEST(ExclusiveGroup, ActivatingAChildDeactivatesTheOthers)
{
    ExclusiveAudioProcessorGroup group;
    group.Activate();
    ActiveBranch a(1.0f), b(10.0f), c(100.0f);
    group.Insert(0, &a.group);
    group.Insert(1, &b.group);
    group.Insert(2, &c.group);
    // Inserting inactive children selects none of them.
    EXPECT_EQ(group.getActiveItem(), nullptr);

    // The child is activated directly, without a call to the group, so the group has to notice the
    // change by watching it.
    a.group.Activate();
    EXPECT_EQ(group.getActiveItem(), &a.group);
    b.group.Activate();
    EXPECT_EQ(group.getActiveItem(), &b.group);
    EXPECT_FALSE(a.group.IsActive());
    EXPECT_FALSE(c.group.IsActive());

    // Only the active branch contributes.
    MonoBlock block;
    ASSERT_TRUE(group.Process(&block.param));
    // The input 1 plus b's offset 10; a sum over all branches would be far higher.
    EXPECT_FLOAT_EQ(block.output.data[0], 11.0f);

    // Deactivating the active child leaves it the active item; nothing else changes.
    b.group.Deactivate();
    EXPECT_EQ(group.getActiveItem(), &b.group);
}

TEST(ExclusiveGroup, SetActiveItemSwitchesAndInsertingAnActiveChildTakesOver)
{
    // This group is never activated itself: switching its children does not depend on its own
    // state.
    ExclusiveAudioProcessorGroup group;
    ActiveBranch a(1.0f), b(2.0f);
    group.Insert(0, &a.group);
    group.SetActiveItem(&a.group);
    EXPECT_TRUE(a.group.IsActive());

    // Activated before it joins, so the group first learns of its state on insertion.
    b.group.Activate();
    group.Insert(1, &b.group);
    EXPECT_EQ(group.getActiveItem(), &b.group);
    EXPECT_FALSE(a.group.IsActive());

    group.SetActiveItem(nullptr);
    EXPECT_FALSE(b.group.IsActive());
    EXPECT_EQ(group.getActiveItem(), nullptr);
}

TEST(ExclusiveGroup, ARemovedOrReplacedChildIsNoLongerWatchedNorSwitched)
{
    ExclusiveAudioProcessorGroup group;
    ActiveBranch a(1.0f), b(2.0f), c(3.0f);
    group.Insert(0, &a.group);
    group.Insert(1, &b.group);
    a.group.Activate();

    int aChanges = 0;
    // Added after a was activated, so it counts only changes from here on.
    a.group.activeChanged.add([&] { ++aChanges; }, &aChanges);
    group.Remove(0);
    EXPECT_EQ(group.getActiveItem(), nullptr);

    // Its owner may delete a removed child; switching must not reach it.
    b.group.Activate();
    EXPECT_EQ(group.getActiveItem(), &b.group);
    EXPECT_EQ(aChanges, 0);
    EXPECT_TRUE(a.group.IsActive());

    // With a gone, b sits at index 0, so this takes out the active child.
    group.Replace(0, &c.group);
    b.group.Activate(); // no longer in the group: ignored
    c.group.Activate();
    EXPECT_EQ(group.getActiveItem(), &c.group);
    // b keeps its state although c took over, because the group no longer reaches it.
    EXPECT_TRUE(b.group.IsActive());
}
