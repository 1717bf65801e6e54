#pragma once

#include "ProcessorGraph/AudioProcessor.h"
#include "ProcessorGraph/ObservableVector.h"

namespace vlm::audioprocessor
{

// A node holding an ordered list of child nodes. The vector's lock is the
// group's lock. Every edit takes it while holding the engine lock, and the
// audio thread processes only while it holds that lock, so processing finds
// the group's lock free; it only tries it, and a group found taken leaves its
// output as it is for that block rather than wait. A group never owns its
// children.
class AudioProcessorGroup : public AudioProcessor, public ObservableVector<AudioProcessor*>
{
public:
    // Serial and parallel groups keep per-channel buffers for this many channels.
    static constexpr int kMaxChannels = 8;

    ~AudioProcessorGroup() override = default;

    // False at once while inactive or while the group's lock is taken (never
    // waited for); otherwise runs GroupProcess under the group's lock.
    bool Process(ProcessParam* param) override;

    // Passes the parameters to every child, last to first; each child works out
    // its own change bits.
    void onSystemParamChanged(const SystemParam& param) override;

    // Sizes the group's buffers under its lock, then prepares every child; a
    // child inserted later is prepared as it comes in.
    void prepareForBlocks(int longestBlock) override;

    virtual bool GroupProcess(ProcessParam* param) = 0;

    // A new child first receives the group's parameters (outside the lock) once
    // the group has a channel count.
    void Insert(int index, AudioProcessor* const& child) override;
    void Replace(int index, AudioProcessor* const& child) override;

protected:
    // Copies src into dst, resizing dst to src's length first.
    static void copyBuffer(AutoBuffer& dst, const AutoBuffer& src);
    // Points `view` at the first n floats of `room` when it holds them
    // (nothing allocated); otherwise `view` gets its own n floats.
    static float* viewInto(AutoBuffer& view, AutoBuffer& room, int n);
    // The group's own buffers, sized for the prepared block length. Group lock held.
    virtual void sizeRooms(int /*longestBlock*/) {}
    // The channel count a group works on: the param's, at most kMaxChannels.
    static int groupChannels(const ProcessParam& param);
    // The block length of a call: the count of the first input buffer.
    static int blockLengthOf(const ProcessParam& param, int channels)
    {
        return channels > 0 ? param.inputs[0].count : 0;
    }

private:
    void passSystemParamTo(AudioProcessor* child);
    void prepareChild(AudioProcessor* child);
};

} // namespace vlm::audioprocessor
