// The signal path: adding, removing, moving blocks, and blocks that are
// deleted while still in the chain.
#include "EngineTestSupport.h"

#include "Engine/BlockImpl.h"
#include "Engine/IBlock.h"
#include "Engine/SigPathImpl.h"

#include <gtest/gtest.h>

using namespace vlm::mivo;
using enginetest::HostBlock;

namespace
{
// A gain block: "Dummy" passes through, so tag blocks by the parameter they hold.
std::unique_ptr<IBlock> taggedDummy(float tag)
{
    auto block = IBlock::createWithId("Dummy", nullptr);
    block->setParam(0, tag);
    return block;
}

std::vector<float> tags(ISigPath& path)
{
    std::vector<float> t;
    for (int i = 0; i < path.blockCount(); ++i)
        t.push_back(path.getBlock(i)->paramValue(0));
    return t;
}
} // namespace

TEST(SignalPath, AddRemoveAndExchangeKeepTheOrder)
{
    SigPathImpl path;
    auto a = taggedDummy(0.1f), b = taggedDummy(0.2f), c = taggedDummy(0.3f);
    path.addBlock(a.get(), 0);
    path.addBlock(c.get(), 1);
    path.addBlock(b.get(), 1);
    EXPECT_EQ(tags(path), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    path.exchangeBlock(0, 2);
    EXPECT_EQ(tags(path), (std::vector<float>{0.3f, 0.2f, 0.1f}));
    path.removeBlock(1);
    EXPECT_EQ(tags(path), (std::vector<float>{0.3f, 0.1f}));
    EXPECT_EQ(path.getBlock(2), nullptr);
    EXPECT_EQ(path.getBlock(-1), nullptr);
}

TEST(SignalPath, MovingABlockKeepsItsEffect)
{
    SigPathImpl path;
    auto a = taggedDummy(0.1f), b = taggedDummy(0.2f);
    path.addBlock(a.get(), 0);
    path.addBlock(b.get(), 1);
    IBlock* moved = path.getBlock(0);
    path.removeBlock(0);
    path.addBlock(moved, 1);
    EXPECT_EQ(path.getBlock(1), a.get());
    EXPECT_FLOAT_EQ(path.getBlock(1)->paramValue(0), 0.1f);
}

TEST(SignalPath, OutOfRangeEditsAreRefused)
{
    SigPathImpl path;
    auto a = taggedDummy(0.1f);
    path.addBlock(a.get(), 1);
    EXPECT_EQ(path.blockCount(), 0);
    path.addBlock(nullptr, 0);
    EXPECT_EQ(path.blockCount(), 0);
    path.addBlock(a.get(), 0);
    path.removeBlock(1);
    path.exchangeBlock(0, 1);
    EXPECT_EQ(path.blockCount(), 1);
}

TEST(SignalPath, NewBlocksTakeThePathsRate)
{
    SigPathImpl path;
    vlm::audioprocessor::AudioProcessor::SystemParam rate48;
    rate48.sampleRate = 48000;
    path.setSystemParam(rate48);
    auto a = taggedDummy(0.1f);
    path.addBlock(a.get(), 0);
    EXPECT_EQ(dynamic_cast<BlockImpl&>(*a).getSystemParam().sampleRate, 48000);
    LibCommon::sampleRate = 44100.0f;
}

TEST(SignalPath, ABlockDeletedInTheChainTakesItselfOut)
{
    SigPathImpl path;
    auto a = taggedDummy(0.1f), b = taggedDummy(0.2f);
    path.addBlock(a.get(), 0);
    path.addBlock(b.get(), 1);
    a.reset();
    ASSERT_EQ(path.blockCount(), 1);
    EXPECT_EQ(path.getBlock(0), b.get());
    HostBlock host(64);
    EXPECT_TRUE(path.Process(&host.param));
}

TEST(SignalPath, ABlockOutlivesItsPath)
{
    auto a = taggedDummy(0.1f);
    {
        SigPathImpl path;
        path.addBlock(a.get(), 0);
    }
    EXPECT_EQ(dynamic_cast<BlockImpl&>(*a).owner, nullptr);
    SigPathImpl other;
    other.addBlock(a.get(), 0);
    EXPECT_EQ(other.blockCount(), 1);
}

TEST(SignalPath, ABlockBelongsToOnePathAtATime)
{
    SigPathImpl first, second;
    auto a = taggedDummy(0.1f);
    first.addBlock(a.get(), 0);
    second.addBlock(a.get(), 0);
    EXPECT_EQ(second.blockCount(), 0);
    first.removeBlock(0);
    second.addBlock(a.get(), 0);
    EXPECT_EQ(second.blockCount(), 1);
}

TEST(SignalPath, EmptyPathProducesNothing)
{
    SigPathImpl path;
    HostBlock host(64);
    host.fill([](int, int i) { return static_cast<float>(i); });
    EXPECT_FALSE(path.Process(&host.param));
    EXPECT_EQ(host.outputs[0].data[10], 10.0f);
}
