/*
 * Shared base behaviour of groups: processing under a lock that is only tried, and handing
 * parameters and block length down to the children. A child gets both on entering the list, and
 * again whenever the group's own change.
 */
#include "ProcessorGraph/AudioProcessorGroup.h"

#include <algorithm>
#include <cstring>

namespace vlm::audioprocessor
{

bool AudioProcessorGroup::Process(ProcessParam* param)
{
    if (!active)
        return false;
    const TryScopeLock scope(lock);
    return scope.held() && GroupProcess(param);
}

void AudioProcessorGroup::onSystemParamChanged(const SystemParam& param)
{
    for (int i = Size() - 1; i >= 0; --i)
        if (AudioProcessor* child = At(i))
            child->setSystemParam(param);
}

void AudioProcessorGroup::prepareForBlocks(int longestBlock)
{
    {
        // The stored length and the buffers change under one lock, so GroupProcess cannot run
        // between the two steps.
        ScopeLock scope(lock);
        AudioProcessor::prepareForBlocks(longestBlock);
        sizeRooms(longestBlock);
    }
    for (int i = Size() - 1; i >= 0; --i)
        if (AudioProcessor* child = At(i))
            child->prepareForBlocks(longestBlock);
}

void AudioProcessorGroup::Insert(int index, AudioProcessor* const& child)
{
    // Both steps come before the insertion, so processing cannot reach the child through the list
    // until it is set up.
    passSystemParamTo(child);
    prepareChild(child);
    ObservableVector::Insert(index, child);
}

void AudioProcessorGroup::Replace(int index, AudioProcessor* const& child)
{
    passSystemParamTo(child);
    prepareChild(child);
    ObservableVector::Replace(index, child);
}

void AudioProcessorGroup::passSystemParamTo(AudioProcessor* child)
{
    if (child != nullptr && systemParam.channels != 0)
        child->setSystemParam(systemParam);
}

void AudioProcessorGroup::prepareChild(AudioProcessor* child)
{
    if (child != nullptr && preparedBlock > 0)
        child->prepareForBlocks(preparedBlock);
}

float* AudioProcessorGroup::viewInto(AutoBuffer& view, AutoBuffer& room, int n)
{
    // With a room of 512 floats, n = 64 yields a view into it, while n = 1024 makes the view
    // resize itself.
    if (n < 0 || n > room.count)
        return view.resizeTo(n); // a view into the room owns nothing: it is left, not freed
    // Memory the view owns is given up first, as overwriting its pointer would lose it.
    if (view.owns)
        view.reset();
    view.data = room.data;
    view.count = n;
    return view.data;
}

void AudioProcessorGroup::copyBuffer(AutoBuffer& dst, const AutoBuffer& src)
{
    dst.resizeTo(src.count);
    // Overlapping buffers are fine with memmove, and a buffer copied onto itself is skipped.
    if (src.count > 0 && dst.data != src.data)
        std::memmove(dst.data, src.data, static_cast<std::size_t>(src.count) * sizeof(float));
}

int AudioProcessorGroup::groupChannels(const ProcessParam& param)
{
    // More channels than the group's buffers is outside the contract; the
    // extra channels are left alone rather than written past the arrays.
    return std::clamp(param.channels, 0, kMaxChannels);
}

} // namespace vlm::audioprocessor
