/*
 * Convolves a signal with a response of limited length, block by block. Setters publish the
 * response, its level and its length together through a handover, and process() reads one such set
 * for the whole block. The last input samples are carried in history between blocks.
 */
#include "ampLib/CabConvolver.h"

#include "Core/VectorOps.h"

#include <algorithm>

CabConvolver::CabConvolver()
{
    history.resizeTo(kMaxTaps - 1);
}

int CabConvolver::clampLength(int length, int available)
{
    // The floor of 1 keeps the clamp's bounds in order when available is 0.
    const int most = std::max(1, std::min(available, kMaxTaps));
    return std::clamp(length, 1, most);
}

void CabConvolver::useStored(const float* stored, int storedLength, int length)
{
    taps.update([&](Taps& next, const Taps&) {
        // Only the pointer is kept, so the caller's table must outlive its use here.
        next.stored = stored;
        next.storedLength = storedLength;
        next.owned.clear();
        next.level = 1.0f;
        next.length = clampLength(length, storedLength);
    });
}

void CabConvolver::useOwned(std::vector<float> response, float level)
{
    if (response.empty())
        return;
    taps.update([&](Taps& next, const Taps&) {
        next.stored = nullptr;
        next.storedLength = 0;
        next.owned = std::move(response);
        next.level = level;
        // The size is read from next.owned because response has already been moved from.
        next.length = clampLength(static_cast<int>(next.owned.size()), static_cast<int>(next.owned.size()));
    });
}

void CabConvolver::setLength(int length)
{
    taps.change([&](Taps& t) { t.length = clampLength(length, t.available()); });
}

void CabConvolver::prepare(int n)
{
    if (n > 0)
        work.growTo(n + kMaxTaps - 1);
}

float CabConvolver::currentLevel()
{
    RealtimeHandover<Taps>::Reading current(taps);
    return current->level;
}

float CabConvolver::process(const float* in, float* out, int n)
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
    if (L != historyLength)
    {
        // History holds L - 1 samples, so its layout depends on the length; a new response of
        // equal length keeps it.
        vops::clear(history.data, kMaxTaps - 1);
        historyLength = L;
    }
    prepare(n);
    float* x = work.data;
    vops::copy(history.data, x, L - 1);
    vops::copy(in, x + L - 1, n);
    vops::convolve(x, h, L, out, n);
    // Also right for short blocks: with L = 4 and n = 2, x holds five samples and the last three,
    // one old and two new, are saved.
    vops::copy(x + n, history.data, L - 1);
    return current->level;
}
