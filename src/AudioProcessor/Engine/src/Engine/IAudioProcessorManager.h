#pragma once

#include "ProcessorGraph/AudioProcessor.h"

#include <memory>
#include <string>

namespace vlm::mivo
{
class IBlock;
class ISigPath;
class ILevelControl;

// The engine: one block of input to one block of output through the fixed
// chain input level, noise gate, signal path, output level, with test-file
// playback, mutes, channel remapping, a fixed -12 dB output gain and a
// one-block cross-fade when the whole output is bypassed.
class IAudioProcessorManager
{
public:
    using SystemParam = vlm::audioprocessor::AudioProcessor::SystemParam;
    using ProcessParam = vlm::audioprocessor::AudioProcessor::ProcessParam;

    static std::unique_ptr<IAudioProcessorManager> create();

    virtual ~IAudioProcessorManager() = default;
    virtual bool IsActive() = 0;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    virtual IBlock* noiseGate() = 0;
    virtual ISigPath* sigPath() = 0;
    virtual ILevelControl* input() = 0;
    virtual ILevelControl* output() = 0;
    // False, with a log line, for a rate outside 8000..384000 Hz: the engine
    // then keeps quiet (silent output) until it is given a rate it takes.
    virtual bool setSystemParam(const SystemParam& param) = 0;
    // The longest block the device will hand, told before the audio starts
    // (no Process runs meanwhile): the engine sizes its copies of a block for
    // it, so that Process never allocates. A longer block still plays; a
    // bypass switched during it switches without the cross-fade.
    virtual void prepareForBlocks(int longestBlock) = 0;
    // The longest block an engine not told otherwise is ready for.
    static constexpr int kDefaultLongestBlock = 4096;
    // Audio thread: processes one block in place of the param's outputs. It
    // never waits for an edit: a block that comes while an edit holds the
    // engine is skipped, leaving no step: it goes on from the last sample
    // played and fades it to silence, and the next processed block fades in
    // from where the skipped one ended (see blocksPlayedAgain).
    virtual bool Process(ProcessParam* param) = 0;
    // How many blocks found the engine busy with an edit and were skipped,
    // played as that fade in place of the chain.
    virtual long blocksPlayedAgain() const = 0;
    virtual void bypassOutput(bool bypass) = 0;
    virtual void setOutputMuteState(bool muted) = 0;
    virtual void setInputMuteState(bool muted) = 0;
    virtual bool getOutputMuteState() = 0;
    virtual bool getInputMuteState() = 0;
    // Plays a ".wav" file in place of the output (once) or the input (looping).
    virtual bool playFileAsOutput(std::string path, bool play) = 0;
    virtual bool isPlayFileAsOutputDone() = 0;
    virtual bool playFileAsInput(std::string path, bool play) = 0;
};
} // namespace vlm::mivo
