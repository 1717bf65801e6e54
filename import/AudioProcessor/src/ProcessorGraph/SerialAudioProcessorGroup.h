#pragma once

#include "ProcessorGraph/AudioProcessorGroup.h"

namespace vlm::audioprocessor
{

// Runs its children one after another. Each producing child's output becomes
// the next child's input, alternating between the caller's outputs and the
// group's scratch buffers, so no copy is made between children; a child that
// produces nothing is skipped. Every child also sees a copy of the group's
// input (groupInputs) as it entered the group.
class SerialAudioProcessorGroup : public AudioProcessorGroup
{
public:
    bool GroupProcess(ProcessParam* param) override;

protected:
    void sizeRooms(int longestBlock) override;

    // Views of each block's length into the rooms below, sized when the
    // group is prepared.
    AutoBuffer scratch[kMaxChannels];
    AutoBuffer entryCopy[kMaxChannels];

private:
    AutoBuffer scratchRoom[kMaxChannels];
    AutoBuffer entryRoom[kMaxChannels];
};

} // namespace vlm::audioprocessor
