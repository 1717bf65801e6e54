/*
 * Plays a short sine burst through the processor offline and returns what came out as JSON text.
 * The signal is computed frame by frame, processed in place block by block, and gathered per
 * channel before encoding. The processor is prepared anew on each call and keeps the play
 * configuration set here.
 */
#include "PageHost/EngineListening.h"

#include "Processor/VlmAudioProcessor.h"

#include <json/json.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pagehost
{
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kBurstStart = 0.1;
constexpr double kBurstLength = 0.04;
constexpr double kBurstFrequency = 220.0;
constexpr float kBurstLevel = 0.5f;

// Works from the absolute frame number, so the sine runs on unbroken across block borders. The
// burst covers about frames 4800 to 6720.
float testSignal(int frame)
{
    const double t = frame / kRate - kBurstStart;
    if (t < 0.0 || t >= kBurstLength)
        return 0.0f;
    return kBurstLevel * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * kBurstFrequency * t));
}
} // namespace

std::string listenToEngine(VlmAudioProcessor& processor, double seconds)
{
    // The clamp bounds the run to between 2400 and 240000 frames. A request of 0.1 s or less ends
    // before the burst begins.
    const int frames = static_cast<int>(std::clamp(seconds, 0.05, 5.0) * kRate);
    std::vector<float> heard[2] = {std::vector<float>(static_cast<size_t>(frames)),
                                   std::vector<float>(static_cast<size_t>(frames))};
    {
        // Held from preparation to the last block, so that no other holder of this lock can
        // process audio in between.
        const juce::ScopedLock hold(processor.getCallbackLock());
        processor.setPlayConfigDetails(2, 2, kRate, kBlock);
        processor.prepareToPlay(kRate, kBlock);
        juce::AudioBuffer<float> block(2, kBlock);
        juce::MidiBuffer midi;
        for (int at = 0; at < frames; at += kBlock)
        {
            const int length = std::min(kBlock, frames - at);
            // The last block may be shorter: 48000 frames make 93 full blocks and one of 384. The
            // final argument lets the buffer keep its memory when it shrinks.
            block.setSize(2, length, false, false, true);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < length; ++i)
                    block.setSample(c, i, testSignal(at + i));
            processor.processBlock(block, midi);
            for (int c = 0; c < 2; ++c)
                std::copy_n(block.getReadPointer(c), length, heard[c].begin() + at);
        }
    }
    Json::Value answer;
    answer["sampleRate"] = kRate;
    answer["channels"] = Json::arrayValue;
    for (const auto& channel : heard)
        answer["channels"].append(juce::Base64::toBase64(channel.data(), channel.size() * sizeof(float)).toStdString());
    return Json::writeString(Json::StreamWriterBuilder(), answer);
}
} // namespace pagehost
