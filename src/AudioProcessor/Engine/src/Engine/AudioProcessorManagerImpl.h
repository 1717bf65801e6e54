#pragma once

#include "Engine/BlockImpl.h"
#include "Engine/IAudioProcessorManager.h"
#include "Engine/LevelControlImpl.h"
#include "Engine/SigPathImpl.h"
#include "Engine/SkipFade.h"
#include "Engine/TestFilePlayer.h"
#include "Log/ScopeLogger.h"
#include "ProcessorGraph/SerialAudioProcessorGroup.h"

#include <atomic>
#include <memory>

namespace vlm::mivo
{
// The engine: the fixed chain input level, noise gate, signal path, output
// level, with test files, mutes, channel remapping, the -12 dB output gain and
// the bypass cross-fade around it. A block runs under the engine's lock, which
// it only tries: while an edit holds it, the block is skipped without a step
// (SkipFade).
class AudioProcessorManagerImpl final : public IAudioProcessorManager
{
public:
    AudioProcessorManagerImpl();
    ~AudioProcessorManagerImpl() override;

    bool IsActive() override { return engineActive.load(); }
    void Activate() override { engineActive.store(true); }
    void Deactivate() override { engineActive.store(false); }
    IBlock* noiseGate() override { return noiseGateBlock.get(); }
    ISigPath* sigPath() override { return &signalPath; }
    ILevelControl* input() override { return &inputLevel; }
    ILevelControl* output() override { return &outputLevel; }
    bool setSystemParam(const SystemParam& param) override;
    void prepareForBlocks(int longestBlock) override;
    bool Process(ProcessParam* param) override;
    long blocksPlayedAgain() const override { return playedAgain.load(); }
    void bypassOutput(bool bypass) override;
    void setOutputMuteState(bool muted) override { outputMuted.store(muted); }
    void setInputMuteState(bool muted) override { inputMuted.store(muted); }
    bool getOutputMuteState() override { return outputMuted.load(); }
    bool getInputMuteState() override { return inputMuted.load(); }
    bool playFileAsOutput(std::string path, bool play) override;
    bool isPlayFileAsOutputDone() override { return outputFile.isDone(); }
    bool playFileAsInput(std::string path, bool play) override;

    // The fixed attenuation of the processed output.
    static constexpr float kOutputGainDb = -12.0f;

private:
    static constexpr int kMaxChannels = vlm::audioprocessor::AudioProcessorGroup::kMaxChannels;
    // kOutputGainDb as a gain, worked out once rather than every block.
    const float outputGain;

    // False, copying nothing, for a block longer than the copies hold.
    bool keepDryCopy(const ProcessParam& param, int channels);
    void crossFade(ProcessParam& param, int channels, int direction);
    // The block through the chain, the engine's lock held.
    bool processLocked(ProcessParam* param, int channels);
    // The chain on the block, a block longer than prepared for in pieces of
    // at most longestBlock samples, which the chain has room for.
    bool chainInPieces(ProcessParam* param, int channels);
    // A block the chain could not run: the skip's fade, or the host's
    // input where the output is bypassed.
    void playSkipped(ProcessParam& param, int channels);

    // Function-flow lines for the engine's construction and destruction.
    ScopeLogger lifetimeLog{__FILE__, __LINE__, "AudioProcessorManagerImpl"};
    std::atomic<bool> engineActive{true};
    SigPathImpl signalPath;
    LevelControlImpl inputLevel;
    LevelControlImpl outputLevel;
    std::unique_ptr<BlockImpl> noiseGateBlock;
    vlm::audioprocessor::SerialAudioProcessorGroup chain;
    std::atomic<bool> outputBypassed{false};
    // Pending cross-fade: +1 towards processed, -1 towards dry, 0 none.
    std::atomic<float> bypassFade{0.0f};
    std::atomic<bool> outputMuted{false};
    std::atomic<bool> inputMuted{false};
    TestFilePlayer outputFile{TestFilePlayer::AtEnd::Finish};
    TestFilePlayer inputFile{TestFilePlayer::AtEnd::Loop};
    std::atomic<int> engineRate{44100};
    std::atomic<bool> rateRefused{false};
    // Sized by prepareForBlocks only, never by the audio thread.
    int longestBlock = 0;
    AutoBuffer dry[kMaxChannels]; // audio thread: the raw input during a fade
    SkipFade<kMaxChannels> skipFade; // audio thread
    std::atomic<long> playedAgain{0};
};
} // namespace vlm::mivo
