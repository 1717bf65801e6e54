#pragma once

#include "ProcessorGraph/AudioProcessorGroup.h"

namespace vlm::audioprocessor
{

// Runs every child on the same input and output and sums the outputs of the
// children that produced.
class ParallelAudioProcessorGroup : public AudioProcessorGroup
{
public:
    bool GroupProcess(ProcessParam* param) override;

protected:
    void sizeRooms(int longestBlock) override;

    // Views of each block's length into accumulatorRooms.
    AutoBuffer accumulators[kMaxChannels];

private:
    AutoBuffer accumulatorRooms[kMaxChannels];
};

} // namespace vlm::audioprocessor
