#pragma once

#include "Core/AutoBuffer.h"
#include "ProcessorGraph/Event.h"

#include <cstdint>

namespace vlm::audioprocessor
{

// A node of the processing graph: switched active or inactive, told the system
// parameters, and asked to process one block at a time.
class AudioProcessor
{
public:
    // Bits of SystemParam::changes in the copy a node keeps.
    enum : int32_t
    {
        kSampleRateChanged = 1,
        kChannelsChanged = 2,
    };

    struct SystemParam
    {
        int32_t sampleRate = 44100;
        int32_t bufferSize = 0; // carried along, never compared
        int32_t channels = 2;
        int32_t changes = 0; // ignored on input; set in the stored copy
    };

    // One block handed down the graph. The arrays hold `channels` buffers each
    // and are not owned. The block length is the count of the first input.
    struct ProcessParam
    {
        int32_t channels = 0;
        AutoBuffer* inputs = nullptr;
        AutoBuffer* outputs = nullptr;
        // Set by a serial group for its children: its input as it entered the group.
        AutoBuffer* groupInputs = nullptr;
        // True when nothing reads `inputs` after this call if the node produces
        // (a serial group's own alternating buffers): a producing node may work
        // in them in place instead of copying them first. They then never share
        // memory with `outputs`.
        bool inputsDisposable = false;
    };

    AudioProcessor() = default;
    AudioProcessor(const AudioProcessor&) = delete;
    AudioProcessor& operator=(const AudioProcessor&) = delete;
    virtual ~AudioProcessor() = default;

    // Both fire activeChanged, also when the state does not change.
    virtual void Activate();
    virtual void Deactivate();

    // True when the node wrote the param's outputs, false when it left them alone.
    virtual bool Process(ProcessParam* param) = 0;

    virtual void onSystemParamChanged(const SystemParam& /*param*/) {}

    // Applies the parameters only when the sample rate or the channel count
    // differs from the stored ones; a new block length alone is not stored.
    void setSystemParam(const SystemParam& param);

    // Makes room, before processing starts, for blocks of up to longestBlock
    // samples, so that no such block allocates whatever the order of their
    // lengths. Never on the audio thread.
    virtual void prepareForBlocks(int longestBlock) { preparedBlock = longestBlock; }
    // The longest block prepared for, 0 while not prepared.
    int preparedBlockLength() const { return preparedBlock; }

    bool IsActive() const { return active; }
    const SystemParam& getSystemParam() const { return systemParam; }

    Event activeChanged;

protected:
    bool active = false;
    SystemParam systemParam;
    int preparedBlock = 0;
};

} // namespace vlm::audioprocessor
