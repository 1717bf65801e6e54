#include "Fir/RealtimeFir.h"

#include "Core/VectorOps.h"

#include <algorithm>
#include <cstring>

RealtimeFir::RealtimeFir(int maxTaps) : capacity(std::max(1, maxTaps))
{
    work.resizeTo(capacity - 1 + kChunk);
}

int RealtimeFir::clampLength(int length, int available) const
{
    const int most = std::max(1, std::min(available, capacity));
    return std::clamp(length, 1, most);
}

void RealtimeFir::useStored(const float* stored, int storedLength, int length)
{
    taps.update([&](Taps& next, const Taps&) {
        next.stored = stored;
        next.storedLength = storedLength;
        next.owned.clear();
        next.level = 1.0f;
        next.length = clampLength(length, storedLength);
    });
}

void RealtimeFir::useOwned(std::vector<float> response, float level, int length)
{
    if (response.empty())
        return;
    taps.update([&](Taps& next, const Taps&) {
        next.stored = nullptr;
        next.storedLength = 0;
        next.owned = std::move(response);
        next.level = level;
        const int available = static_cast<int>(next.owned.size());
        next.length = clampLength(length < 0 ? available : length, available);
    });
}

void RealtimeFir::setLength(int length)
{
    taps.change([&](Taps& t) { t.length = clampLength(length, t.available()); });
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
    float* x = work.data; // the last L - 1 inputs, then the chunk being filtered
    if (L != historyLength)
    {
        vops::clear(x, L - 1);
        historyLength = L;
    }
    // Fixed chunks: the buffer was sized once, whatever the block length.
    for (int at = 0; at < n; at += kChunk)
    {
        const int m = std::min(kChunk, n - at);
        vops::copy(in + at, x + L - 1, m);
        vops::convolveByTaps(x, h, L, out + at, m);
        std::memmove(x, x + m, sizeof(float) * static_cast<size_t>(L - 1));
    }
    return current->level;
}
