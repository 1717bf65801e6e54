#pragma once

#include "ProcessorGraph/ParallelAudioProcessorGroup.h"

namespace vlm::audioprocessor
{

// A parallel group that keeps at most one child active: activating a child
// deactivates the others. Processing runs every child; inactive children
// (groups honour their state) contribute nothing.
class ExclusiveAudioProcessorGroup : public ParallelAudioProcessorGroup
{
public:
    void Insert(int index, AudioProcessor* const& child) override;
    void Replace(int index, AudioProcessor* const& child) override;
    void Remove(int index) override;

    // Deactivates the current active child and activates the given one (null
    // leaves no child active).
    void SetActiveItem(AudioProcessor* item);
    AudioProcessor* getActiveItem() const { return activeItem; }

protected:
    void onChildActiveItemChanged(AudioProcessor* child);

    AudioProcessor* activeItem = nullptr;
    bool switching = false;

private:
    void subscribeTo(AudioProcessor* child);
    void unsubscribeFrom(AudioProcessor* child);
};

} // namespace vlm::audioprocessor
