/*
 * Moves activity from one child to another. SetActiveItem switches the old item off and the new
 * one on, while a child activated directly is noticed through its activeChanged event.
 * Subscriptions use the group as their key and last while the child is in the list.
 */
#include "ProcessorGraph/ExclusiveAudioProcessorGroup.h"

namespace vlm::audioprocessor
{

void ExclusiveAudioProcessorGroup::Insert(int index, AudioProcessor* const& child)
{
    subscribeTo(child);
    // A child that arrives active takes over before joining the list, so the previous item is
    // already switched off by then.
    if (child != nullptr && child->IsActive())
        SetActiveItem(child);
    ParallelAudioProcessorGroup::Insert(index, child);
}

void ExclusiveAudioProcessorGroup::Replace(int index, AudioProcessor* const& child)
{
    unsubscribeFrom(At(index));
    subscribeTo(child);
    ParallelAudioProcessorGroup::Replace(index, child);
}

void ExclusiveAudioProcessorGroup::Remove(int index)
{
    // Must come before the removal, while the index still refers to the departing child.
    unsubscribeFrom(At(index));
    ParallelAudioProcessorGroup::Remove(index);
}

void ExclusiveAudioProcessorGroup::SetActiveItem(AudioProcessor* item)
{
    if (item == activeItem)
        return;
    // Both calls below can fire activeChanged synchronously; the flag makes the handler ignore
    // those events.
    switching = true;
    if (activeItem != nullptr)
        activeItem->Deactivate();
    activeItem = item;
    if (item != nullptr)
        item->Activate();
    switching = false;
}

void ExclusiveAudioProcessorGroup::onChildActiveItemChanged(AudioProcessor* child)
{
    if (switching || !child->IsActive() || child == activeItem)
        return;
    // If A is the active item and B is activated directly, B is recorded here and the loop
    // deactivates A. The event from A reenters this handler and returns, since A is no longer
    // active.
    activeItem = child;
    for (int i = Size() - 1; i >= 0; --i)
    {
        AudioProcessor* other = At(i);
        if (other != nullptr && other != child)
            other->Deactivate();
    }
}

void ExclusiveAudioProcessorGroup::subscribeTo(AudioProcessor* child)
{
    if (child != nullptr)
        child->activeChanged.add([this, child] { onChildActiveItemChanged(child); }, this);
}

void ExclusiveAudioProcessorGroup::unsubscribeFrom(AudioProcessor* child)
{
    if (child == nullptr)
        return;
    child->activeChanged.erase(this);
    // A child that leaves the group stops being its active child, so a later
    // switch never reaches into a node the group no longer holds (its owner
    // may already have deleted it).
    if (child == activeItem)
        activeItem = nullptr;
}

} // namespace vlm::audioprocessor
