/*
 * Keeps one slot per small reading the effect offers, so that a page read copies a published
 * snapshot instead of calling the effect. watch fills the slot table that the other methods
 * search; a read raises its slot's wanted flag, which the next refresh clears as it publishes a
 * new reading.
 */
#include "Engine/BlockReadings.h"

#include <cstring>

namespace vlm::mivo
{
void BlockReadings::watch(IFxCommon& effect)
{
    // With 4-byte floats this is 64 bytes: an id of 68 bytes gets no slot.
    constexpr int kLargest = kMaxFloats * static_cast<int>(sizeof(float));
    for (int id = 0; id < kProbedIds && count < kMaxIds; ++id)
    {
        const int bytes = effect.realtimeDataSize(id);
        if (bytes <= 0 || bytes > kLargest)
            continue;
        Slot& slot = slots[count++];
        slot.id = id;
        take(effect, slot);
    }
}

void BlockReadings::refresh(IFxCommon& effect)
{
    // The flag is cleared before the reading is taken, so a read arriving meanwhile raises it
    // again for the next block.
    for (int k = 0; k < count; ++k)
        if (slots[k].wanted.exchange(false, std::memory_order_acq_rel))
            take(effect, slots[k]);
}

void BlockReadings::take(IFxCommon& effect, Slot& slot)
{
    Reading& reading = slot.latest.toWrite();
    reading.bytes = effect.realtimeDataSize(slot.id);
    // The size is checked again before the effect writes into the fixed array; a failed reading is
    // published too, and read then returns false.
    reading.ok = reading.bytes > 0 && reading.bytes <= static_cast<int>(sizeof(reading.values))
                 && effect.getRealtimeData(slot.id, reading.values, reading.bytes);
    slot.latest.publish();
}

const BlockReadings::Slot* BlockReadings::slotOf(int dataId) const
{
    for (int k = 0; k < count; ++k)
        if (slots[k].id == dataId)
            return &slots[k];
    return nullptr;
}

BlockReadings::Slot* BlockReadings::slotOf(int dataId)
{
    return const_cast<Slot*>(static_cast<const BlockReadings*>(this)->slotOf(dataId));
}

int BlockReadings::size(int dataId)
{
    Slot* slot = slotOf(dataId);
    if (slot == nullptr)
        return 0;
    const std::lock_guard<std::mutex> turn(readers);
    return slot->latest.latest().bytes;
}

bool BlockReadings::read(int dataId, void* data, int size)
{
    Slot* slot = slotOf(dataId);
    if (slot == nullptr || data == nullptr)
        return false;
    const std::lock_guard<std::mutex> turn(readers);
    const Reading& reading = slot->latest.latest();
    // The next block takes a new reading; the one read here stays the
    // latest until then, so a size asked before the read matches it.
    slot->wanted.store(true, std::memory_order_release);
    if (!reading.ok || size != reading.bytes)
        return false;
    std::memcpy(data, reading.values, static_cast<size_t>(reading.bytes));
    return true;
}
} // namespace vlm::mivo
