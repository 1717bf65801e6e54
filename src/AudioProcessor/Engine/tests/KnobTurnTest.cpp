// A knob turned while the sound plays holds the audio thread up nowhere: a
// light parameter's value goes to the audio thread without the engine lock,
// and the page's reads after it (the value, its text, the count, the switch)
// take no engine lock either, so the audio thread can never find the lock
// taken and skip a block. Counted, not timed: the edits take the engine lock
// zero times and the audio thread skips no block.
#include "EngineTestSupport.h"
#include "PlayingAudioThread.h"
#include "TypicalAmp.h"

#include "Engine/EngineLock.h"
#include "Engine/IAudioProcessorManager.h"
#include "Engine/IBlock.h"
#include "Engine/ISigPath.h"
#include "Engine/ParameterHandover.h"
#include "Engine/PlayingWatch.h"

#include "Core/LightParameters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace vlm::mivo;
using enginetest::PlayingAudioThread;
using Edit = std::pair<int, float>;

namespace
{
// The parameters of the typical amp whose setting is heavy: a cabinet's
// responses are prepared ahead, and the tonestack's type renumbers its knobs.
const std::set<std::pair<std::string, int>> kHeavyOfTheTypicalAmp = {{"mivo.cab2", 0}, {"mivo.tonestack", 0}};

// The typical amp in an engine, and beside it the same blocks alone, which
// no audio thread plays, so that every edit sets them at once under the lock:
// what the played blocks must answer.
struct TypicalAmpRig
{
    TypicalAmpRig()
    {
        for (const char* id : enginetest::kTypicalAmp)
        {
            played.push_back(IBlock::createWithId(id, nullptr));
            played.back()->activate();
            engine->sigPath()->addBlock(played.back().get(), engine->sigPath()->blockCount());
        }
        for (const auto& block : blocks())
            alone.push_back(IBlock::createWithId(block->getId(), nullptr));
    }
    ~TypicalAmpRig()
    {
        while (engine->sigPath()->blockCount() > 0)
            engine->sigPath()->removeBlock(0);
    }

    // The engine's noise gate, then the amp's blocks.
    std::vector<IBlock*> blocks() const
    {
        std::vector<IBlock*> all{engine->noiseGate()};
        for (const auto& block : played)
            all.push_back(block.get());
        return all;
    }

    std::unique_ptr<IAudioProcessorManager> engine = IAudioProcessorManager::create();
    std::vector<std::unique_ptr<IBlock>> played;
    std::vector<std::unique_ptr<IBlock>> alone;
};
} // namespace

TEST(KnobTurns, LightEditsAndThePagesReadsTakeNoEngineLockAndSkipNoBlock)
{
    TypicalAmpRig rig;
    const std::vector<IBlock*> blocks = rig.blocks();
    struct Answer
    {
        size_t block;
        int index;
        float value;
        int count;
        float read;
        std::string text;
    };
    std::vector<Answer> answers;
    {
        PlayingAudioThread audio(*rig.engine, 64);
        ASSERT_TRUE(audio.playsOn(2)) << "the audio thread played no block";
        const long skippedBefore = rig.engine->blocksPlayedAgain();
        // Blocks skipped under edits that say nothing (below).
        long excused = 0;
        for (size_t b = 0; b < blocks.size(); ++b)
        {
            IBlock& block = *blocks[b];
            for (int index = 0; index < block.paramCount(); ++index)
            {
                if (kHeavyOfTheTypicalAmp.count({block.getId(), index}) != 0)
                    continue;
                for (float value : {0.2f, 0.85f, 0.5f})
                {
                    // An edit as the page makes it while a knob turns. An
                    // audio thread that a busy machine kept from playing for
                    // PlayingWatch::kQuiet while the edit waited for it counts
                    // as stopped, and the edit then sets the value under the
                    // lock, as it should: such an edit (it lasted that long)
                    // says nothing and is made again.
                    long took = 0;
                    bool stalled = false;
                    int count = 0;
                    float read = 0.0f;
                    std::string text;
                    for (int attempt = 0; attempt < 50 && (attempt == 0 || stalled); ++attempt)
                    {
                        const long skippedAtStart = rig.engine->blocksPlayedAgain();
                        const auto start = std::chrono::steady_clock::now();
                        const long takingsBefore = engineLockTakings();
                        block.setParam(index, value);
                        count = block.paramCount();
                        read = block.paramValue(index);
                        text = block.paramValueString(index);
                        took = engineLockTakings() - takingsBefore;
                        stalled = took > 0 && std::chrono::steady_clock::now() - start >= PlayingWatch::kQuiet;
                        if (stalled)
                        {
                            ASSERT_TRUE(audio.playsOn()) << "the audio thread stalled";
                            excused += rig.engine->blocksPlayedAgain() - skippedAtStart;
                        }
                    }
                    EXPECT_TRUE(block.isActive());
                    ASSERT_EQ(took, 0) << block.getId() << " parameter " << index << " = " << value
                                       << " took the engine lock";
                    answers.push_back({b, index, value, count, read, std::move(text)});
                }
            }
        }
        ASSERT_TRUE(audio.playsOn()) << "the audio thread stalled";
        EXPECT_EQ(rig.engine->blocksPlayedAgain() - skippedBefore - excused, 0);

        // The heavy ones still take the lock, their preparation outside it.
        for (IBlock* block : blocks)
            for (int index = 0; index < block->paramCount(); ++index)
                if (kHeavyOfTheTypicalAmp.count({block->getId(), index}) != 0)
                {
                    const long takingsBefore = engineLockTakings();
                    block->setParam(index, 0.002f);
                    EXPECT_GT(engineLockTakings() - takingsBefore, 0) << block->getId() << " parameter " << index;
                }
    }
    EXPECT_GT(answers.size(), 200u);

    // The same edits on the blocks alone, each set at once under the lock:
    // the played blocks answered what they answer.
    for (const Answer& a : answers)
    {
        IBlock& alone = *rig.alone[a.block];
        alone.setParam(a.index, a.value);
        EXPECT_EQ(a.count, alone.paramCount()) << alone.getId();
        EXPECT_EQ(a.read, alone.paramValue(a.index)) << alone.getId() << " parameter " << a.index;
        EXPECT_EQ(a.text, alone.paramValueString(a.index)) << alone.getId() << " parameter " << a.index;
    }
}

// Values go to the audio thread in the order they were set, also when they
// outrun it: a value that finds the handover full sets those before it first,
// under the engine lock.
TEST(KnobTurns, HandedValuesAreSetInTheOrderTheyCame)
{
    auto engine = IAudioProcessorManager::create();
    std::unique_ptr<IBlock> preamp = IBlock::createWithId("mivo.preamp", nullptr);
    preamp->activate();
    engine->sigPath()->addBlock(preamp.get(), 0);
    enginetest::HostBlock host(64);
    host.fill(enginetest::stereoTone);
    engine->Process(&host.param); // the block plays: its values go to the audio thread

    constexpr int kGain = 13;
    constexpr int kHeld = static_cast<int>(ParameterHandover::kRoom);
    constexpr int kEdits = 300; // more than that
    long takingsBefore = engineLockTakings();
    for (int k = 1; k <= kHeld; ++k)
        preamp->setParam(kGain, static_cast<float>(k) / kEdits);
    EXPECT_EQ(engineLockTakings() - takingsBefore, 0) << "the values were not handed over";
    takingsBefore = engineLockTakings();
    for (int k = kHeld + 1; k <= kEdits; ++k)
        preamp->setParam(kGain, static_cast<float>(k) / kEdits);
    EXPECT_GT(engineLockTakings() - takingsBefore, 0) << "the handover never filled";
    engine->Process(&host.param); // the audio thread sets what is still handed over
    EXPECT_EQ(preamp->paramValue(kGain), 1.0f) << "a value set earlier came last";
    engine->sigPath()->removeBlock(0);
}

namespace
{
// Three light knobs; keeps every value set on it, in order, and the values
// its last block played with.
class KnobRecorderFx : public FxCommon, public LightParameters
{
public:
    static constexpr int kKnobs = 3;
    static inline std::vector<Edit> set;
    static inline float played[kKnobs] = {};

    int getNumParameters() override { return kKnobs; }
    bool isLightParameter(int index) override { return index >= 0 && index < kKnobs; }
    void setParameter(int index, float value) override
    {
        if (index < 0 || index >= kKnobs)
            return;
        values[index] = value;
        set.emplace_back(index, value);
    }
    float getParameter(int index) override { return index >= 0 && index < kKnobs ? values[index] : 0.0f; }
    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& p) override
    {
        std::copy(values, values + kKnobs, played);
        for (int c = 0; c < p.iChannels; ++c)
            std::copy(p.ppInputs[c], p.ppInputs[c] + p.iSamples, p.ppOutputs[c]);
    }

private:
    float values[kKnobs] = {};
};

// The recorder playing in an engine; what it recorded goes with it.
struct RecorderRig
{
    RecorderRig()
    {
        KnobRecorderFx::set.reserve(4096);
        engine->sigPath()->addBlock(block.get(), 0);
        block->activate();
        host.fill(enginetest::stereoTone);
        engine->Process(&host.param); // it plays: its values go to the audio thread
        KnobRecorderFx::set.clear();
    }
    ~RecorderRig()
    {
        engine->sigPath()->removeBlock(0);
        block.reset();
        KnobRecorderFx::set = {};
        std::fill(KnobRecorderFx::played, KnobRecorderFx::played + KnobRecorderFx::kKnobs, 0.0f);
    }

    // One knob turned once, then the other two in turn, `count` values in
    // all: more than the handover holds.
    std::vector<Edit> turn(int count, float offset)
    {
        std::vector<Edit> edits{{2, 0.5f + offset}};
        for (int k = 1; k < count; ++k)
            edits.push_back({k % 2, offset + static_cast<float>(k) / static_cast<float>(count)});
        for (const Edit& edit : edits)
            block->setParam(edit.first, edit.second);
        return edits;
    }

    // The value each knob was set to last.
    static std::vector<float> lastOf(const std::vector<Edit>& edits)
    {
        std::vector<float> last(KnobRecorderFx::kKnobs, 0.0f);
        for (const Edit& edit : edits)
            last[static_cast<size_t>(edit.first)] = edit.second;
        return last;
    }
    static std::vector<float> played()
    {
        return {KnobRecorderFx::played, KnobRecorderFx::played + KnobRecorderFx::kKnobs};
    }

    std::unique_ptr<DSPLib::ScopedFxRegistration> registration =
        enginetest::registerTestEffect<KnobRecorderFx>("test.knobRecorder");
    std::unique_ptr<IAudioProcessorManager> engine = IAudioProcessorManager::create();
    std::unique_ptr<IBlock> block = IBlock::createWithId("test.knobRecorder", nullptr);
    enginetest::HostBlock host{64};
};
} // namespace

// Several knobs turned faster than the audio thread takes their values: none
// is lost (a full handover must not drop its oldest), each is set in the
// order it came, and the block plays with the last value of every knob.
TEST(KnobTurns, KnobsThatOutrunTheAudioThreadLoseNoValueAndPlayTheirLast)
{
    RecorderRig rig;
    ASSERT_NE(rig.registration, nullptr);
    constexpr int kEdits = 3 * static_cast<int>(ParameterHandover::kRoom);

    // No block is played while they turn: the handover fills.
    const std::vector<Edit> edits = rig.turn(kEdits, 0.0f);
    rig.engine->Process(&rig.host.param);
    EXPECT_EQ(KnobRecorderFx::set, edits);
    EXPECT_EQ(RecorderRig::played(), RecorderRig::lastOf(edits));

    // And while an audio thread plays as fast as it can.
    KnobRecorderFx::set.clear();
    std::vector<Edit> playing;
    {
        PlayingAudioThread audio(*rig.engine, 64);
        ASSERT_TRUE(audio.playsOn(2)) << "the audio thread played no block";
        playing = rig.turn(kEdits, 0.001f);
        ASSERT_TRUE(audio.playsOn(2)) << "the audio thread stalled";
    }
    EXPECT_EQ(KnobRecorderFx::set, playing);
    EXPECT_EQ(RecorderRig::played(), RecorderRig::lastOf(playing));
}
