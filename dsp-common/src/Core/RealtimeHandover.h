#pragma once

#include <atomic>
#include <thread>
#include <utility>

// Hands a value (a prepared response, a set of filter coefficients) from the
// message thread to the audio thread without the audio thread ever waiting or
// seeing a half-written value.
//
// Two copies: the audio thread reads the published one; the message thread
// writes the other, then publishes it. Before writing, the message thread waits
// until the audio thread has left that copy (at most the rest of one block).
// Everything that allocates happens in `update`, on the message thread.
//
// One writer thread and one reader thread; the reader brackets each use with
// `read` and `release` (or a `Reading` scope) and keeps no reference after it.
template <typename T>
class RealtimeHandover
{
public:
    RealtimeHandover() = default;
    RealtimeHandover(const RealtimeHandover&) = delete;
    RealtimeHandover& operator=(const RealtimeHandover&) = delete;

    // Message thread: `edit(next, current)` fills the unpublished copy `next`
    // (whatever it held two updates ago) from `current`, the published one;
    // then `next` is published.
    template <typename Edit>
    void update(Edit&& edit)
    {
        const int current = published.load();
        const int next = 1 - current;
        while (reading.load() == next)
            std::this_thread::yield();
        edit(slots[next], static_cast<const T&>(slots[current]));
        published.store(next);
    }

    // Message thread: changes the published value by copying it into the
    // other slot first (T must be copy-assignable).
    template <typename Change>
    void change(Change&& changeValue)
    {
        update([&](T& next, const T& current) {
            next = current;
            changeValue(next);
        });
    }

    // Message thread: the published value (the writer's own view).
    const T& current() const { return slots[published.load()]; }

    // Audio thread: the published value, held until `release`.
    const T& read()
    {
        int slot = published.load();
        for (;;)
        {
            reading.store(slot);
            const int now = published.load();
            if (now == slot)
                return slots[slot];
            slot = now;
        }
    }
    void release() { reading.store(-1); }

    // Audio thread: read() for one scope.
    class Reading
    {
    public:
        explicit Reading(RealtimeHandover& h) : handover(h), value(h.read()) {}
        ~Reading() { handover.release(); }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
        const T& operator*() const { return value; }
        const T* operator->() const { return &value; }

    private:
        RealtimeHandover& handover;
        const T& value;
    };

private:
    T slots[2]{};
    std::atomic<int> published{0};
    std::atomic<int> reading{-1};
};
