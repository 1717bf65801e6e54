#include "ProcessorGraph/SerialAudioProcessorGroup.h"

namespace vlm::audioprocessor
{

void SerialAudioProcessorGroup::sizeRooms(int longestBlock)
{
    for (int c = 0; c < kMaxChannels; ++c)
    {
        // The views let go of the old rooms before they are freed.
        scratch[c].reset();
        entryCopy[c].reset();
        scratchRoom[c].resizeTo(longestBlock);
        entryRoom[c].resizeTo(longestBlock);
    }
}

bool SerialAudioProcessorGroup::GroupProcess(ProcessParam* param)
{
    const int channels = groupChannels(*param);
    const int blockLength = blockLengthOf(*param, channels);

    // Within the prepared length: no allocation.
    for (int c = channels - 1; c >= 0; --c)
        viewInto(scratch[c], scratchRoom[c], blockLength);
    for (int c = 0; c < channels; ++c)
    {
        viewInto(entryCopy[c], entryRoom[c], param->inputs[c].count);
        copyBuffer(entryCopy[c], param->inputs[c]);
    }

    AutoBuffer* const slots[2] = {param->outputs, scratch};
    ProcessParam childParam;
    childParam.channels = channels;
    childParam.inputs = param->inputs;
    childParam.outputs = slots[0];
    childParam.groupInputs = entryCopy;
    // The group's input is its caller's to give away; every later input is one
    // of the alternating buffers, overwritten as the output after next.
    childParam.inputsDisposable = param->inputsDisposable;

    int k = 0;
    bool produced = false;
    for (AudioProcessor* child : items)
    {
        if (child == nullptr || !child->Process(&childParam))
            continue;
        childParam.inputs = slots[k];
        childParam.inputsDisposable = true;
        k = 1 - k;
        childParam.outputs = slots[k];
        produced = true;
    }

    if (!produced)
        return false;

    // After an even number of producing children the result sits in scratch.
    if (k == 0)
        for (int c = 0; c < channels; ++c)
            copyBuffer(param->outputs[c], scratch[c]);
    return true;
}

} // namespace vlm::audioprocessor
