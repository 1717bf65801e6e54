// Engine blocks: creation by id, pass-through until switched on, parameter
// bounds, the tone-matching input switch, each block's own input buffer, and
// binary data prepared before the engine lock is taken.
#include "EngineTestSupport.h"

#include "Core/PreparesBinaryData.h"
#include "Core/VectorOps.h"
#include "Engine/BlockImpl.h"
#include "Engine/EngineLock.h"
#include "Engine/IBlock.h"
#include "Engine/SigPathImpl.h"
#include "Engine/ToneMatchingInputSwitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace vlm::mivo;
using enginetest::HostBlock;
using enginetest::node;

namespace
{
// The stand-ins stay registered while the returned registrations live.
std::vector<std::unique_ptr<DSPLib::ScopedFxRegistration>> registerStandIns()
{
    std::vector<std::unique_ptr<DSPLib::ScopedFxRegistration>> registrations;
    registrations.push_back(enginetest::registerTestEffect<enginetest::ToneMatchingStandInFx>(kToneMatchingId));
    registrations.push_back(enginetest::registerTestEffect<enginetest::InputScribblerFx>("test.inputScribbler"));
    registrations.push_back(enginetest::registerTestEffect<enginetest::SideChainEchoFx>("test.sideChainEcho"));
    return registrations;
}
} // namespace

TEST(Block, UnknownIdIsRefused)
{
    EXPECT_THROW(IBlock::createWithId("no.such.effect", nullptr), std::invalid_argument);
}

TEST(Block, NewBlockPassesItsInputUntilSwitchedOn)
{
    auto block = IBlock::createWithId("mivo.noisegate", nullptr);
    EXPECT_FALSE(block->isActive());
    EXPECT_EQ(block->getId(), "mivo.noisegate");
    HostBlock host(64);
    // Both channels come through unchanged in every block, from the first.
    for (int b = 0; b < 10; ++b)
    {
        // The sine runs on from block to block (block 2 starts at sample 128), and each channel
        // has its own frequency, so swapped or duplicated channels would not match.
        host.fill([b](int c, int i) { return enginetest::sine(b * 64 + i, 0.01f * (c + 1), 0.4f); });
        // Clears the outputs after the fill, so a block that wrote nothing could not pass with
        // samples already lying there.
        for (int c = 0; c < 2; ++c)
            vops::clear(host.outputs[c].data, 64);
        EXPECT_TRUE(node(*block).Process(&host.param));
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ(host.outputs[c].data[i], host.inputs[c].data[i]) << "block " << b << ", channel " << c;
    }
    block->activate();
    EXPECT_TRUE(block->isActive());
}

TEST(Block, ParameterIndicesOutsideTheBlockAreIgnored)
{
    auto block = IBlock::createWithId("mivo.noisegate", nullptr);
    ASSERT_EQ(block->paramCount(), 3);
    // With three parameters the valid indices are 0 to 2; these are the nearest ones on either
    // side. A read there gives 0 and the text "!!!" instead of failing.
    for (const int outside : {3, -1})
    {
        block->setParam(outside, 0.9f);
        EXPECT_EQ(block->paramValue(outside), 0.0f) << outside;
        EXPECT_EQ(block->paramValueString(outside), "!!!") << outside;
    }
    block->setParam(0, 0.5f);
    EXPECT_FLOAT_EQ(block->paramValue(0), 0.5f);
    EXPECT_EQ(block->paramValueString(0), "5.0"); // the default text: knob x 10, one decimal
    // Parameter 1 was never set, so it still has its starting value: neither the writes outside
    // the range nor the one to parameter 0 reached it.
    EXPECT_FLOAT_EQ(block->paramValue(1), 0.16f);
}

TEST(Block, SelectionIsAFlagOfItsOwn)
{
    auto block = IBlock::createWithId("Dummy", nullptr);
    EXPECT_FALSE(block->isSelected());
    block->select();
    EXPECT_TRUE(block->isSelected());
    block->unselect();
    EXPECT_FALSE(block->isSelected());
}

TEST(ToneMatchingSwitch, CommandTable)
{
    struct Case
    {
        // The code as it is written to parameter 0 of the tone matching block.
        float value;
        // When setsInput is false the code says nothing about the input, and the block keeps the
        // choice it had. 0.3 is the one such row in the table.
        bool setsInput, readsPathInput;
        // The parameter that the code also writes, or -1 for none. For example 0.201 selects the
        // path's input and sets parameter 2 to 1, while 0.2 selects it and sets parameter 2 to 0.
        int flagParam;
        float flagValue;
    } cases[] = {
        {0.0f, true, false, -1, 0.0f},
        {0.1f, true, false, 1, 0.0f},
        {0.101f, true, false, 1, 1.0f},
        {0.2f, true, true, 2, 0.0f},
        {0.201f, true, true, 2, 1.0f},
        {0.202f, true, true, -1, 0.0f},
        {0.3f, false, false, -1, 0.0f},
        {0.4f, true, false, -1, 0.0f},
        // Stored values no code is made of: no command, and no cast that cannot hold them.
        {1e33f, true, false, -1, 0.0f},
        {-1e33f, true, false, -1, 0.0f},
        {std::numeric_limits<float>::infinity(), true, false, -1, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), true, false, -1, 0.0f},
    };
    for (const auto& c : cases)
    {
        const auto s = toneMatchingSwitch(c.value);
        EXPECT_EQ(s.setsInput, c.setsInput) << c.value;
        EXPECT_EQ(s.readsSignalPathInput, c.readsPathInput) << c.value;
        EXPECT_EQ(s.flagParam, c.flagParam) << c.value;
        EXPECT_EQ(s.flagValue, c.flagValue) << c.value;
    }
}

TEST(Block, ToneMatchingListensToTheSignalPathInputWhileCapturingTheTarget)
{
    const auto standIns = registerStandIns();
    auto block = IBlock::createWithId(kToneMatchingId, nullptr);
    // The input choice is read from the implementation class. A cast to a reference throws on a
    // mismatch, so a block of another class would fail the test here.
    auto& engineBlock = dynamic_cast<BlockImpl&>(*block);
    // Starts parameter 2 away from zero, so that the zero read below can only come from the code
    // 0.2, whose flag is parameter 2 with value 0.
    block->setParam(2, 0.7f);
    block->setParam(0, 0.2f);
    EXPECT_TRUE(engineBlock.readsSignalPathInput());
    EXPECT_EQ(block->paramValue(2), 0.0f);
    // 0.3 does not set the input, so the choice made by 0.2 stays; 0.4 then sets it back to the
    // block's ordinary input.
    block->setParam(0, 0.3f);
    EXPECT_TRUE(engineBlock.readsSignalPathInput());
    block->setParam(0, 0.4f);
    EXPECT_FALSE(engineBlock.readsSignalPathInput());

    // The same codes on another id change nothing else.
    auto other = IBlock::createWithId("Dummy", nullptr);
    other->setParam(2, 0.7f);
    // On the tone matching block this code would reset parameter 2. Here it is an ordinary knob
    // value, so the 0.7 has to survive.
    other->setParam(0, 0.2f);
    EXPECT_FALSE(dynamic_cast<BlockImpl&>(*other).readsSignalPathInput());
    EXPECT_FLOAT_EQ(other->paramValue(2), 0.7f);
}

TEST(Block, EachBlockReadsItsOwnCopyOfItsInput)
{
    const auto standIns = registerStandIns();
    SigPathImpl path;
    auto scribbler = IBlock::createWithId("test.inputScribbler", nullptr);
    path.addBlock(scribbler.get(), 0);
    HostBlock host(128);
    host.fill([](int, int i) { return enginetest::sine(i, 0.02f); });
    ASSERT_TRUE(path.Process(&host.param));
    const float* seen = enginetest::InputScribblerFx::lastInput;
    EXPECT_NE(seen, enginetest::InputScribblerFx::lastOutput);
    EXPECT_NE(seen, enginetest::InputScribblerFx::lastSideChain);
    EXPECT_NE(seen, host.inputs[0].data);
    EXPECT_NE(seen, host.outputs[0].data);
    // The scribbling stayed in the block's copy: the host input is intact.
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(host.inputs[0].data[i], enginetest::sine(i, 0.02f));
}

TEST(Block, AnEffectWritingIntoThePathInputLeavesLaterSideChainsIntact)
{
    const auto standIns = registerStandIns();
    SigPathImpl path;
    auto matcher = IBlock::createWithId(kToneMatchingId, nullptr);
    auto echo = IBlock::createWithId("test.sideChainEcho", nullptr);
    matcher->activate();
    echo->activate();
    matcher->setParam(0, 0.2f); // reads the signal path's input
    path.addBlock(matcher.get(), 0);
    path.addBlock(echo.get(), 1);
    HostBlock host(128);
    // The same signal is filled in anew for each block, and only the third block's output is
    // compared, so the expected sine always starts at sample 0.
    for (int block = 0; block < 3; ++block) // past the power-on fades
    {
        host.fill([](int c, int i) { return enginetest::sine(i, 0.01f + 0.01f * c); });
        ASSERT_TRUE(path.Process(&host.param));
    }
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ(host.outputs[c].data[i], enginetest::sine(i, 0.01f + 0.01f * c)) << c << " " << i;
}

TEST(Block, LaterBlocksWorkInThePathsOwnBuffersAndNothingReadsTheirScribbles)
{
    const auto standIns = registerStandIns();
    // Two blocks make the second one also the last; three put a block between the first and the
    // last, so the path has to hand buffers on once more.
    for (const int count : {2, 3})
    {
        SigPathImpl path;
        std::vector<std::unique_ptr<IBlock>> scribblers;
        for (int k = 0; k < count; ++k)
        {
            // The path is given a bare pointer; this vector owns the blocks and keeps them alive
            // through Process.
            scribblers.push_back(IBlock::createWithId("test.inputScribbler", nullptr));
            path.addBlock(scribblers.back().get(), k);
        }
        HostBlock host(128);
        host.fill([](int c, int i) { return enginetest::sine(i, 0.02f + 0.01f * c); });
        ASSERT_TRUE(path.Process(&host.param));
        // The last block read a buffer of the path, not a copy of its own.
        const float* seen = enginetest::InputScribblerFx::lastInput;
        // Only with two blocks is the exact buffer fixed: the second block reads the host's output
        // buffer, where the first one's result lies. With three, the checks below only rule out
        // the last block's own output and the host's input.
        if (count == 2)
        {
            EXPECT_EQ(seen, host.outputs[0].data);
        }
        EXPECT_NE(seen, enginetest::InputScribblerFx::lastOutput);
        EXPECT_NE(seen, host.inputs[0].data);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 128; ++i)
            {
                ASSERT_EQ(host.inputs[c].data[i], enginetest::sine(i, 0.02f + 0.01f * c)) << count;
                ASSERT_EQ(host.outputs[c].data[i], enginetest::sine(i, 0.02f + 0.01f * c)) << count;
            }
    }
}

TEST(Block, APathGivesTheSameSamplesAsItsBlocksRunOneByOneOnTheirOwnCopies)
{
    // Effects ramp their input in place while switching on; in the path the
    // later blocks do that in the path's buffers. Blocks of changing lengths,
    // switched on one after another while playing.
    const char* const ids[] = {"mivo.preamp", "mivo.tonestack", "mivo.poweramp", "mivo.transformer"};
    SigPathImpl path;
    // Two sets of the same effects, each with its own state. They must be switched on at the same
    // blocks and get the same samples, or their outputs would differ for reasons that have nothing
    // to do with the path's buffers.
    std::vector<std::unique_ptr<IBlock>> inPath, alone;
    for (const char* id : ids)
    {
        inPath.push_back(IBlock::createWithId(id, nullptr));
        alone.push_back(IBlock::createWithId(id, nullptr));
        // Adding at the current count appends, so the path runs the blocks in the order of the
        // ids.
        path.addBlock(inPath.back().get(), path.blockCount());
    }
    // The 24 rounds go through this list twice. Lengths such as 1, 7 and 333 make a ramp start,
    // stop or carry on at uneven places, and a large block after a tiny one shows state that
    // depends on the length.
    const int lengths[] = {64, 1, 7, 512, 333, 64, 128, 31, 512, 64, 256, 5};
    int at = 0;
    for (int b = 0; b < 24; ++b)
    {
        // Switches on one effect before each of the blocks 0, 3, 6 and 9, so earlier effects are
        // already on while the next one ramps in. From block 9 to block 23 all four are on.
        if (b % 3 == 0 && b / 3 < static_cast<int>(inPath.size()))
        {
            inPath[static_cast<size_t>(b / 3)]->activate();
            alone[static_cast<size_t>(b / 3)]->activate();
        }
        const int n = lengths[b % 12];
        // Takes the position by reference and so follows it as it advances: the first block covers
        // samples 0 to 63, and the second is the single sample 64. Both chains are filled from
        // this one signal.
        const auto signal = [&](int c, int i) { return enginetest::sine(at + i, 0.011f + 0.007f * c, 0.9f); };
        HostBlock host(n);
        host.fill(signal);
        ASSERT_TRUE(path.Process(&host.param));

        HostBlock step(n);
        step.fill(signal);
        for (auto& block : alone)
        {
            ASSERT_TRUE(node(*block).Process(&step.param));
            // Each output becomes the next block's input. After the last block the result has been
            // copied as well, which is why the comparison below reads the inputs of step and not
            // its outputs.
            for (int c = 0; c < 2; ++c)
                std::copy(step.outputs[c].data, step.outputs[c].data + n, step.inputs[c].data);
        }
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(host.outputs[c].data[i], step.inputs[c].data[i]) << "block " << b << ", channel " << c;
        // Moves on only after the comparison, since the signal reads this position whenever it is
        // called.
        at += n;
    }
}

namespace
{
// Records, for the binary data it is given, whether the engine's lock was
// free while it prepared and whether the same data was prepared first.
class BinaryDataPreparingFx : public FxCommon, public PreparesBinaryData
{
public:
    // The counters are static because the test holds only the block and not the effect inside it.
    // They are shared by all instances of this effect.
    static inline int preparedWithLockFree = 0;
    static inline int preparedWithLockHeld = 0;
    static inline int setAfterPreparing = 0;

    std::vector<char> prepared;
    int getNumParameters() override { return 1; }
    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam&) override {}
    void prepareBinaryData(int, const void* data, int size) override
    {
        // Another thread tries the lock: the audio thread would find it free.
        const bool free = std::async(std::launch::async, [] {
                              // The attempt is made on a thread of its own, because one made by
                              // the caller would prove nothing if the lock were of a kind its
                              // holder can take again. Waiting for the result keeps the caller's
                              // own lock state unchanged during the attempt.
                              if (!vlm::mivo::engineLock().try_lock())
                                  return false;
                              // The thread that took the lock has to release it before it ends, or
                              // everything after this would find the engine held.
                              vlm::mivo::engineLock().unlock();
                              return true;
                          }).get();
        ++(free ? preparedWithLockFree : preparedWithLockHeld);
        // Keeps a copy of the bytes, so that setBinaryData can tell whether it is given the same
        // data.
        prepared.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    }
    bool setBinaryData(int, void* data, int size) override
    {
        const char* bytes = static_cast<const char*>(data);
        // Compares length and content. Without an earlier prepare the copy would be empty and
        // differ from the 12 bytes the test passes.
        if (prepared == std::vector<char>(bytes, bytes + size))
            ++setAfterPreparing;
        return true;
    }
};
} // namespace

TEST(Block, BinaryDataIsPreparedBeforeTheEngineLockIsTaken)
{
    auto registration = enginetest::registerTestEffect<BinaryDataPreparingFx>("test.binaryDataPreparing");
    ASSERT_NE(registration, nullptr);
    // Static counters outlive the test, so a repeated run in the same process has to start them
    // from zero.
    BinaryDataPreparingFx::preparedWithLockFree = 0;
    BinaryDataPreparingFx::preparedWithLockHeld = 0;
    BinaryDataPreparingFx::setAfterPreparing = 0;
    auto block = IBlock::createWithId("test.binaryDataPreparing", nullptr);
    float data[3] = {0.5f, 0.25f, 0.125f};
    EXPECT_TRUE(block->setBinaryData(0, data, sizeof data));
    // The same data through the form with a fourth argument. Both forms must prepare first, so
    // each counts once and the totals below are 2.
    EXPECT_TRUE(block->setBinaryData(0, data, sizeof data, 0));
    EXPECT_EQ(BinaryDataPreparingFx::preparedWithLockFree, 2);
    EXPECT_EQ(BinaryDataPreparingFx::preparedWithLockHeld, 0);
    EXPECT_EQ(BinaryDataPreparingFx::setAfterPreparing, 2);
}
