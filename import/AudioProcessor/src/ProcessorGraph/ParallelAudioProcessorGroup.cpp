/*
 * Children all write to the caller's outputs, so each producing child's result is added to the
 * accumulators before the next one overwrites it, and the sum is copied back at the end. The views
 * are cut from rooms that sizeRooms sized beforehand.
 */
#include "ProcessorGraph/ParallelAudioProcessorGroup.h"

#include <algorithm>

namespace vlm::audioprocessor
{

void ParallelAudioProcessorGroup::sizeRooms(int longestBlock)
{
    for (int c = 0; c < kMaxChannels; ++c)
    {
        accumulators[c].reset(); // lets go of the old room before it is freed
        accumulatorRooms[c].resizeTo(longestBlock);
    }
}

bool ParallelAudioProcessorGroup::GroupProcess(ProcessParam* param)
{
    const int channels = groupChannels(*param);
    const int blockLength = blockLengthOf(*param, channels);

    for (int c = channels - 1; c >= 0; --c)
    {
        viewInto(accumulators[c], accumulatorRooms[c], blockLength);
        // The views still hold the previous block's sum.
        std::fill_n(accumulators[c].data, accumulators[c].count, 0.0f);
    }

    ProcessParam childParam = *param;
    childParam.channels = channels;
    childParam.inputsDisposable = false; // every child reads the same input

    bool produced = false;
    for (int i = Size() - 1; i >= 0; --i)
    {
        AudioProcessor* child = items[static_cast<std::size_t>(i)];
        if (child == nullptr || !child->Process(&childParam))
            continue;
        for (int c = 0; c < channels; ++c)
            accumulators[c] += param->outputs[c]; // only when the lengths match
        produced = true;
    }

    // Copying the zeroed accumulators here would wipe outputs that the caller expects untouched
    // when the group returns false.
    if (!produced)
        return false;
    for (int c = 0; c < channels; ++c)
        copyBuffer(param->outputs[c], accumulators[c]);
    return true;
}

} // namespace vlm::audioprocessor
