#pragma once

#include "Engine/ILevelControl.h"
#include "ProcessorGraph/AudioProcessor.h"

#include <atomic>

namespace vlm::mivo
{
// A level stage of the fixed chain: scales its input in place by the level in
// dB, copies it to the output and remembers the block's peak. The level is set
// on the message thread and read once per block, the peak the other way round.
class LevelControlImpl final : public ILevelControl, public vlm::audioprocessor::AudioProcessor
{
public:
    float level() override { return levelDb.load(); }
    void setLevel(float dB) override;
    float maxVolumeValue() override { return peak.load(); }
    void clearMeter() override { peak.store(0.0f); }

    bool Process(ProcessParam* param) override;

private:
    std::atomic<float> levelDb{0.0f};
    // The level as a gain, worked out when it is set rather than every block.
    std::atomic<float> gain{1.0f};
    std::atomic<float> peak{0.0f};
};
} // namespace vlm::mivo
