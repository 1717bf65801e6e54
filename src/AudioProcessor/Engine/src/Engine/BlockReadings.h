#pragma once

#include "Core/IFxCommon.h"
#include "Core/LatestSnapshot.h"

#include <atomic>
#include <mutex>

namespace vlm::mivo
{
// A block's small realtime readings (meters, the states the page polls),
// handed from the audio thread to the page without the engine lock.
//
// The ids an effect reads are found when the block is made, before anyone
// else sees the effect, and each gets a first reading then. Afterwards only
// the audio thread asks the effect, at the end of a block it processed, and
// only for an id read since its last reading; so a page read returns the
// reading the audio thread took after the previous read of that id, a value
// the effect clears when it is read still reaches the page once, and neither
// side waits for the other. Readers on more than one thread take turns on a
// lock of their own, which the audio thread never takes.
class BlockReadings
{
public:
    // Ids probed when the block is made, and the largest reading kept: the
    // tone-matching magnitudes are larger and stay with the effect.
    static constexpr int kProbedIds = 64;
    static constexpr int kMaxIds = 16;
    static constexpr int kMaxFloats = 16;

    // The effect's readings within the bounds above; before it is shared.
    void watch(IFxCommon& effect);
    // Audio thread, after a processed block: every id read since its last reading.
    void refresh(IFxCommon& effect);

    bool watches(int dataId) const { return slotOf(dataId) != nullptr; }
    // Bytes of the latest reading of a watched id.
    int size(int dataId);
    // The latest reading of a watched id into `data`, which holds exactly its
    // bytes; the next processed block takes a new one.
    bool read(int dataId, void* data, int size);

private:
    struct Reading
    {
        int bytes = 0;
        bool ok = false;
        float values[kMaxFloats] = {};
    };
    struct Slot
    {
        int id = -1;
        std::atomic<bool> wanted{false};
        LatestSnapshot<Reading> latest;
    };

    static void take(IFxCommon& effect, Slot& slot);
    const Slot* slotOf(int dataId) const;
    Slot* slotOf(int dataId);

    Slot slots[kMaxIds];
    int count = 0;
    std::mutex readers;
};
} // namespace vlm::mivo
