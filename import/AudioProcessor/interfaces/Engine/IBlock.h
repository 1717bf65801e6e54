#pragma once

#include <memory>
#include <string>
#include <utility>

namespace vlm::mivo
{
// One effect of the engine, created from its registry id. Parameters are the
// effect's normalised knobs; realtime and binary data pass through to it,
// except realtime id kSpectrumDataId, the engine's spectrum of the block output.
class IBlock
{
public:
    // Realtime data id of the block's output spectrum (power dB, first channel).
    // The buffer is an AutoBuffer that the call resizes; the size argument is ignored.
    static constexpr int kSpectrumDataId = 65536;

    // A new block for the id, built for the given
    // vlm::audioprocessor::AudioProcessor::SystemParam when one is passed.
    // Throws std::invalid_argument for an unknown id.
    static std::unique_ptr<IBlock> createWithId(const std::string& id, void* systemParam);

    virtual ~IBlock() = default;
    virtual int paramCount() = 0;
    virtual void setParam(int index, float value) = 0;
    virtual float paramValue(int index) = 0;
    virtual std::string getId() = 0;
    virtual std::string paramValueString(int index) = 0;
    // Lowest and highest value the parameter's knob sets: 0..1, or the range
    // of a value the effect keeps in its physical unit (Hz, ms, dB, Q).
    virtual std::pair<float, float> paramRange(int /*index*/) { return {0.0f, 1.0f}; }
    virtual bool isActive() = 0;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    virtual bool isSelected() = 0;
    virtual void select() = 0;
    virtual void unselect() = 0;
    virtual bool getRealtimeData(int dataId, void* data, int size) = 0;
    virtual int realtimeDataSize(int dataId) = 0;
    virtual bool getBinaryData(int dataId, void* data, int size) = 0;
    virtual bool getBinaryData(int dataId, void* data, int size, int channel) = 0;
    virtual int getBinaryDataSize(int dataId) = 0;
    virtual int getBinaryDataSize(int dataId, int channel) = 0;
    virtual bool setBinaryData(int dataId, void* data, int size) = 0;
    virtual bool setBinaryData(int dataId, void* data, int size, int channel) = 0;
};
} // namespace vlm::mivo
