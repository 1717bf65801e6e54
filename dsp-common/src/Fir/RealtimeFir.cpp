/*
 * Turns a choice of taps into a partitioned response and runs the convolver on the one last
 * published. The use methods and setLength cut inside a change of the handover, while the prepare
 * methods run the same takeStored or takeOwned steps on a caller's Prepared, which adopt later
 * swaps in. process takes taps, cut and level from one reading per block, so they belong together.
 */
#include "Fir/RealtimeFir.h"

#include "Core/VectorOps.h"

#include <algorithm>

RealtimeFir::RealtimeFir(int maxTaps) : capacity(std::max(1, maxTaps)), convolver(capacity)
{
}

int RealtimeFir::clampLength(int length, int available) const
{
    // The outer max keeps clamp's bounds in order: with nothing available, most is still 1 rather
    // than 0.
    const int most = std::max(1, std::min(available, capacity));
    return std::clamp(length, 1, most);
}

void RealtimeFir::takeStored(Taps& t, const float* stored, int storedLength, int length) const
{
    t.stored = stored;
    t.storedLength = storedLength;
    t.owned.clear();
    t.level = 1.0f;
    t.length = clampLength(length, storedLength);
    partition(t);
}

void RealtimeFir::useStored(const float* stored, int storedLength, int length)
{
    taps.update([&](Taps& next, const Taps&) { takeStored(next, stored, storedLength, length); });
}

void RealtimeFir::prepareStored(const float* stored, int storedLength, int length, Prepared& into) const
{
    takeStored(into.taps, stored, storedLength, length);
    into.ready = true;
}

void RealtimeFir::takeOwned(Taps& t, std::vector<float> response, float level, int length) const
{
    // data() prefers stored, so a pointer left here would hide the new response.
    t.stored = nullptr;
    t.storedLength = 0;
    t.owned = std::move(response);
    t.level = level;
    const int available = static_cast<int>(t.owned.size());
    t.length = clampLength(length < 0 ? available : length, available);
    partition(t);
}

void RealtimeFir::useOwned(std::vector<float> response, float level, int length)
{
    if (response.empty())
        return;
    taps.update([&](Taps& next, const Taps&) { takeOwned(next, std::move(response), level, length); });
}

void RealtimeFir::prepareOwned(std::vector<float> response, float level, int length, Prepared& into) const
{
    into.ready = false;
    if (response.empty())
        return;
    // ready was dropped above, so an empty response cannot leave an earlier cut adoptable.
    takeOwned(into.taps, std::move(response), level, length);
    into.ready = true;
}

void RealtimeFir::adopt(Prepared& prepared)
{
    if (!prepared.ready)
        return;
    // A swap: the old copy's memory goes back with `prepared`, to be reused or freed off the lock.
    taps.update([&](Taps& next, const Taps&) { std::swap(next, prepared.taps); });
    // After the swap `prepared` holds the replaced taps; clearing the flag keeps a second adopt
    // from bringing them back.
    prepared.ready = false;
}

void RealtimeFir::setLength(int length)
{
    taps.change([&](Taps& t) {
        t.length = clampLength(length, t.available());
        partition(t);
    });
}

void RealtimeFir::partition(Taps& t) const
{
    // Null taps leave the previous cut in place, which process does not play because it tests
    // data() first.
    if (t.data() != nullptr)
        convolver.prepare(t.data(), t.length, t.partitioned);
    ++cuts;
}

float RealtimeFir::currentLevel()
{
    RealtimeHandover<Taps>::Reading current(taps);
    return current->level;
}

float RealtimeFir::process(const float* in, float* out, int n)
{
    if (n <= 0)
        return 1.0f;
    RealtimeHandover<Taps>::Reading current(taps);
    const float* h = current->data();
    if (h == nullptr)
    {
        if (in != out)
            vops::copy(in, out, n);
        return 1.0f;
    }
    const int L = current->length;
    // reset stores -1, a length clampLength never gives, so the next filtered block clears the
    // convolver here.
    if (L != historyLength)
    {
        convolver.reset();
        historyLength = L;
    }
    convolver.process(current->partitioned, in, out, n);
    return current->level;
}
