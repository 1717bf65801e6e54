// Run under ThreadSanitizer: one thread processes blocks the way the audio
// device does (playing its last output again whenever an edit holds the
// engine), while the editing thread changes everything an engine can be
// told, a second one moves a mastering EQ's knobs, a third one changes
// cabinets and a loaded response, and a worker starts and stops test files
// the way the tone-matching commands do. Any data race, or a block used after it was deleted, is
// reported by the sanitizer and fails the program.
#include "EngineTestSupport.h"

#include "Core/LibCommon.h"
#include "Engine/IAudioProcessorManager.h"
#include "Engine/IBlock.h"
#include "Engine/ILevelControl.h"
#include "Engine/ISigPath.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace vlm::mivo;

namespace
{
// The race runs for an amount of work, not of time, so a loaded machine only
// makes it slower; the limit only ends a run whose audio thread played no
// block for that long.
constexpr long kEdits = 1500;
constexpr long kBlocks = 300;
constexpr auto kGiveUpAfter = std::chrono::seconds(60);

juce::File writeTone(const juce::File& file, double rate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(file.createOutputStream().release(), rate, 2, 16, {}, 0));
    juce::AudioBuffer<float> data(2, 3000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3000; ++i)
            data.setSample(c, i, 0.3f * std::sin(0.05f * static_cast<float>(i)));
    writer->writeFromAudioSampleBuffer(data, 0, 3000);
    return file;
}

void audioThread(IAudioProcessorManager& engine, std::atomic<bool>& stop, std::atomic<long>& blocks)
{
    const int sizes[] = {128, 256, 512, 600};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<std::unique_ptr<enginetest::HostBlock>> hosts;
    for (int size : sizes)
        hosts.push_back(std::make_unique<enginetest::HostBlock>(size));
    while (!stop.load())
    {
        auto& host = *hosts[static_cast<size_t>(rng() % 4)];
        host.fill([&](int, int) { return noise(rng); });
        engine.Process(&host.param);
        blocks.fetch_add(1);
    }
}

void fileWorker(IAudioProcessorManager& engine, std::atomic<bool>& stop, const std::string& at44,
                const std::string& at48)
{
    std::mt19937 rng(11);
    while (!stop.load())
    {
        const std::string& path = (rng() % 2) != 0 ? at44 : at48;
        switch (rng() % 5)
        {
        case 0: engine.playFileAsOutput(path, true); break;
        case 1: engine.playFileAsOutput(path, false); break;
        case 2: engine.playFileAsInput(path, true); break;
        case 3: engine.playFileAsInput(path, false); break;
        default: (void)engine.isPlayFileAsOutputDone(); break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}
// A second editor: moves the knobs of its own mastering EQ (each band designed
// before the edit takes the engine lock) while the first one edits everything
// else, rate changes included.
void knobThread(IBlock& eq, std::atomic<bool>& stop)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    while (!stop.load())
    {
        const int index = static_cast<int>(rng() % 40);
        const float value = index % 5 == 2 ? 20.0f + 15000.0f * unit(rng) : unit(rng);
        eq.setParam(index, value);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

// A third editor: changes cabinets, backs and microphones of a two-microphone
// cabinet, and a loaded response, its rate and its length (each converted and
// cut before the edit takes the engine lock).
void cabinetThread(IBlock& cabinet, IBlock& loader, std::atomic<bool>& stop)
{
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> response(700);
    for (size_t i = 0; i < response.size(); ++i)
        response[i] = unit(rng) * std::exp(-static_cast<float>(i) / 100.0f);
    (void)loader.setBinaryData(0, response.data(), static_cast<int>(response.size() * sizeof(float)));
    const float rates[] = {-1.0f, 22050.0f, 44100.0f, 48000.0f, 96000.0f};
    while (!stop.load())
    {
        switch (rng() % 6)
        {
        case 5: // a new response
            response[rng() % response.size()] = unit(rng);
            (void)loader.setBinaryData(0, response.data(), static_cast<int>(response.size() * sizeof(float)));
            break;
        case 0: cabinet.setParam(0, static_cast<float>(rng() % 46) / 1000.0f); break; // cabinet
        case 1: cabinet.setParam(1, static_cast<float>(rng() % 2)); break;          // back
        case 2: cabinet.setParam(4 + 6 * static_cast<int>(rng() % 2), static_cast<float>(rng() % 5) / 1000.0f); break;
        case 3: loader.setParam(8, rates[rng() % 5]); break; // the response's rate
        default: loader.setParam(7, unit(rng)); break;       // its length
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}
} // namespace

TEST(EngineConcurrency, EditsRaceProcessingWithoutDataRaces)
{
    enginetest::TemporaryHome home;
    const auto at44 = writeTone(home.file("tone44.wav"), 44100.0).getFullPathName().toStdString();
    const auto at48 = writeTone(home.file("tone48.wav"), 48000.0).getFullPathName().toStdString();

    auto engine = IAudioProcessorManager::create();
    std::vector<std::unique_ptr<IBlock>> blocks; // owned here, as the block models own theirs
    std::atomic<bool> stop{false};
    std::atomic<long> processed{0};
    std::thread audio(audioThread, std::ref(*engine), std::ref(stop), std::ref(processed));
    std::thread worker(fileWorker, std::ref(*engine), std::ref(stop), at44, at48);
    std::unique_ptr<IBlock> knobEq = IBlock::createWithId("mastering.linearPhaseEQ", nullptr);
    knobEq->activate();
    engine->sigPath()->addBlock(knobEq.get(), 0);
    std::thread knobs(knobThread, std::ref(*knobEq), std::ref(stop));
    std::unique_ptr<IBlock> cabinet = IBlock::createWithId("mivo.cab2celestion", nullptr);
    std::unique_ptr<IBlock> loader = IBlock::createWithId("mivo.IRLoader", nullptr);
    for (IBlock* b : {cabinet.get(), loader.get()})
    {
        b->activate();
        engine->sigPath()->addBlock(b, 0);
    }
    std::thread cabinets(cabinetThread, std::ref(*cabinet), std::ref(*loader), std::ref(stop));

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    long edits = 0;
    auto giveUp = std::chrono::steady_clock::now() + kGiveUpAfter;
    long lastProcessed = 0;
    ISigPath& path = *engine->sigPath();
    while ((edits < kEdits || processed.load() < kBlocks) && std::chrono::steady_clock::now() < giveUp)
    {
        if (const long now = processed.load(); now != lastProcessed)
        {
            lastProcessed = now;
            giveUp = std::chrono::steady_clock::now() + kGiveUpAfter;
        }
        const int count = path.blockCount();
        switch (rng() % 14)
        {
        case 0:
        case 1:
        {
            // The mastering EQ hands each band's new FIR design over to the audio thread.
            const char* kinds[] = {"Dummy", "mivo.noisegate", "mastering.linearPhaseEQ"};
            auto block = IBlock::createWithId(kinds[rng() % 3], nullptr);
            block->activate();
            path.addBlock(block.get(), static_cast<int>(rng() % static_cast<unsigned>(count + 1)));
            blocks.push_back(std::move(block));
            break;
        }
        case 2:
            if (count > 0)
            {
                const int index = static_cast<int>(rng() % static_cast<unsigned>(count));
                IBlock* removed = path.getBlock(index);
                path.removeBlock(index);
                for (auto it = blocks.begin(); it != blocks.end(); ++it)
                    if (it->get() == removed)
                    {
                        blocks.erase(it); // deleted after it left the chain
                        break;
                    }
            }
            break;
        case 3:
            if (!blocks.empty())
                blocks.erase(blocks.begin() + static_cast<long>(rng() % blocks.size())); // deleted while in the chain
            break;
        case 4:
            if (count > 1)
                path.exchangeBlock(static_cast<int>(rng() % static_cast<unsigned>(count)),
                                   static_cast<int>(rng() % static_cast<unsigned>(count)));
            break;
        case 5:
            if (!blocks.empty())
            {
                IBlock& b = *blocks[rng() % blocks.size()];
                b.setParam(static_cast<int>(rng() % 4), unit(rng));
                (void)b.paramValue(0);
                (void)b.paramValueString(1);
                if ((rng() % 2) != 0)
                    b.deactivate();
                else
                    b.activate();
            }
            break;
        case 6:
            if (!blocks.empty())
            {
                IBlock& b = *blocks[rng() % blocks.size()];
                AutoBuffer spectrum;
                (void)b.realtimeDataSize(IBlock::kSpectrumDataId);
                (void)b.getRealtimeData(IBlock::kSpectrumDataId, &spectrum, 0);
                float data[4] = {};
                (void)b.setBinaryData(0, data, sizeof(data));
                (void)b.getBinaryDataSize(0);
            }
            break;
        case 7: engine->noiseGate()->setParam(static_cast<int>(rng() % 3), unit(rng)); break;
        case 8:
        {
            AutoBuffer spectrum;
            (void)engine->noiseGate()->getRealtimeData(IBlock::kSpectrumDataId, &spectrum, 0);
            break;
        }
        case 9: engine->bypassOutput((rng() % 2) != 0); break;
        case 10:
            engine->setInputMuteState((rng() % 4) == 0);
            engine->setOutputMuteState((rng() % 4) == 0);
            break;
        case 11:
            engine->input()->setLevel(unit(rng) * 12.0f - 6.0f);
            engine->output()->setLevel(unit(rng) * 12.0f - 6.0f);
            (void)engine->input()->maxVolumeValue();
            break;
        case 12:
        {
            IAudioProcessorManager::SystemParam p;
            p.sampleRate = (rng() % 2) != 0 ? 44100 : 48000;
            engine->setSystemParam(p);
            break;
        }
        default:
            (void)engine->blocksPlayedAgain();
            if ((rng() % 8) == 0)
            {
                engine->Deactivate();
                engine->Activate();
            }
            break;
        }
        ++edits;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }

    stop.store(true);
    audio.join();
    worker.join();
    knobs.join();
    cabinets.join();
    const long playedAgain = engine->blocksPlayedAgain();
    blocks.clear();
    knobEq.reset();
    cabinet.reset();
    loader.reset();
    engine.reset();
    LibCommon::sampleRate = 44100.0f;

    std::printf("%ld blocks, %ld of them played again during an edit\n", processed.load(), playedAgain);
    EXPECT_GE(processed.load(), kBlocks);
    EXPECT_GE(edits, kEdits);
}
