#pragma once

#include "Core/AutoBuffer.h"
#include "Core/LatestSnapshot.h"
#include "Engine/BlockReadings.h"
#include "Engine/BlockSpectrum.h"
#include "Engine/EngineLock.h"
#include "Engine/IBlock.h"
#include "Engine/ParameterHandover.h"
#include "Engine/PlayingWatch.h"
#include "Engine/StoredBeyondRange.h"
#include "Log/ScopeLogger.h"
#include "ProcessorGraph/AudioProcessor.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace DSPLib
{
class MultiChannelFx;
}

namespace vlm::mivo
{
class SigPathImpl;

// The engine side of one block: the effect made from the block's id (always a
// two-channel DSPLib::MultiChannelFx), as a node of the processing graph.
//
// A light parameter (see LightParameters) set while the audio thread plays the
// block is handed to it without the engine lock (ParameterHandover): the audio
// thread sets it at the start of its next block of this one, in the order the
// values came. Every other change of the effect holds the engine lock, so it
// never runs during the block that processes it, and first sets the values
// handed over. Reads take no engine lock: values, texts and the count come
// from the effect once every handed value is set (the audio thread sets the
// rest of the effect's face only under the lock), and the page's readings
// (meters and the spectrum) are published by the audio thread after a block
// (BlockReadings, LatestSnapshot). The effect reads from the block's own copy
// of its input, so effects that write into their input touch neither the
// previous block's output nor the side-chain copy.
class BlockImpl final : public IBlock, public vlm::audioprocessor::AudioProcessor
{
public:
    // Throws std::invalid_argument("invalid fxid") for an unknown id.
    BlockImpl(const std::string& id, const SystemParam* systemParam);
    ~BlockImpl() override;

    int paramCount() override;
    void setParam(int index, float value) override;
    float paramValue(int index) override;
    std::string getId() override { return blockId; }
    std::string paramValueString(int index) override;
    std::pair<float, float> paramRange(int index) override;
    bool isActive() override;
    void activate() override;
    void deactivate() override;
    bool isSelected() override { return selected.load(); }
    void select() override { selected.store(true); }
    void unselect() override { selected.store(false); }
    bool getRealtimeData(int dataId, void* data, int size) override;
    int realtimeDataSize(int dataId) override;
    bool getBinaryData(int dataId, void* data, int size) override;
    bool getBinaryData(int dataId, void* data, int size, int channel) override;
    int getBinaryDataSize(int dataId) override;
    int getBinaryDataSize(int dataId, int channel) override;
    bool setBinaryData(int dataId, void* data, int size) override;
    bool setBinaryData(int dataId, void* data, int size, int channel) override;

    // Audio thread, inside the processing of the group that holds the block.
    bool Process(ProcessParam* param) override;
    void onSystemParamChanged(const SystemParam& param) override;
    // Sizes the block's copies of its input and the effect's work buffers.
    void prepareForBlocks(int longestBlock) override;

    // The signal path that holds the block, kept so that a block deleted while
    // still in a chain takes itself out first. Engine lock held.
    SigPathImpl* owner = nullptr;

    bool readsSignalPathInput() const { return readsGroupInputs; }

private:
    static constexpr int kMaxChannels = 2;
    // Blocks between two spectrum captures (one block in 11 is kept).
    static constexpr int kCaptureInterval = 10;
    // The longest head of a block kept for the spectrum: room made with the
    // block, so that a capture never allocates on the audio thread.
    static constexpr int kLongestCapture = 8192;

    void buildEffectAt(float rate);
    // A change or a locked read of the effect: the engine lock, and every
    // value handed over set first.
    class EffectEdit
    {
    public:
        explicit EffectEdit(BlockImpl& block);

    private:
        const EngineGuard guard;
    };
    // Edit lock held: whether the value goes to the audio thread.
    bool handsOver(int index);
    // Engine lock held: sets every value handed over and not set yet.
    void applyHandedValues();
    // Edit lock held: returns once every value handed over is set, by the
    // audio thread when it plays the block, else here under the engine lock.
    // Until the next value is handed over, the effect's face is then the
    // editing side's to read.
    void settleHandedValues();

    // Function-flow lines for the block's construction and destruction.
    ScopeLogger lifetimeLog{__FILE__, __LINE__, "BlockImpl"};
    void captureForSpectrum(const AutoBuffer& output);
    bool spectrumInto(AutoBuffer& out);
    int spectrumBins();

    // The head of one output block in 11, for the spectrum.
    struct SpectrumCapture
    {
        int count = 0; // 0: nothing captured yet
        float samples[kLongestCapture] = {};
    };

    std::unique_ptr<DSPLib::MultiChannelFx> effect;
    ParameterHandover handed;
    StoredBeyondRange beyondRange; // edit lock held
    PlayingWatch playingWatch;
    const std::string blockId;
    std::atomic<bool> selected{false};
    bool readsGroupInputs = false;
    AutoBuffer ownInputs[kMaxChannels];       // sized by prepareForBlocks, grown only by a longer block
    LatestSnapshot<SpectrumCapture> captures; // room made with the block
    int captureCounter = 0;
    BlockReadings readings;

    std::mutex spectrumMutex; // the capture's reader side and the FFT state, for callers on more than one thread
    BlockSpectrum spectrum;
};
} // namespace vlm::mivo
