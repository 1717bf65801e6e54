// Run under ThreadSanitizer: knobs turned on every block of the typical amp,
// a mastering EQ and the advanced compressor while the audio thread plays
// them, each turn read back as the page reads it (value, text, count,
// switch). Light values reach the audio thread without the engine lock and
// the reads take none, so any state both threads touch shows as a data race
// and fails the program.
#include "EngineTestSupport.h"
#include "PlayingAudioThread.h"
#include "TypicalAmp.h"

#include "Engine/IAudioProcessorManager.h"
#include "Engine/IBlock.h"
#include "Engine/ISigPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace vlm::mivo;

TEST(KnobTurnRace, TurnsAndReadsBesideTheAudioThreadWithoutDataRaces)
{
    auto engine = IAudioProcessorManager::create();
    std::vector<std::string> ids(std::begin(enginetest::kTypicalAmp), std::end(enginetest::kTypicalAmp));
    ids.emplace_back("mastering.linearPhaseEQ");
    ids.emplace_back("TRV.AdvComp");
    std::vector<std::unique_ptr<IBlock>> blocks;
    for (const auto& id : ids)
    {
        blocks.push_back(IBlock::createWithId(id, nullptr));
        blocks.back()->activate();
        engine->sigPath()->addBlock(blocks.back().get(), engine->sigPath()->blockCount());
    }
    std::vector<IBlock*> turned{engine->noiseGate()};
    for (const auto& block : blocks)
        turned.push_back(block.get());

    {
        const enginetest::PlayingAudioThread audio(*engine, 128);
        ASSERT_TRUE(audio.playsOn(2));
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int edit = 0; edit < 400; ++edit)
        {
            IBlock& block = *turned[rng() % turned.size()];
            const int index = static_cast<int>(rng() % static_cast<unsigned>(block.paramCount()));
            block.setParam(index, unit(rng));
            (void)block.paramValue(index);
            (void)block.paramValueString(index);
            (void)block.isActive();
            if (edit % 50 == 0)
                ASSERT_TRUE(audio.playsOn()) << "the audio thread stalled";
        }
    }
    while (engine->sigPath()->blockCount() > 0)
        engine->sigPath()->removeBlock(0);
}
