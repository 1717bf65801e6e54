/*
 * Adds up to three partial convolutions into each output: a direct form over the newest inputs,
 * and two frequency-domain shares worked out when the last B or 4B inputs were complete. prepare
 * cuts the taps into these shares and stamps them; process recomputes the blocks in use when the
 * stamp changes. The shares draw on one sliding input history, and fill and longFill tell how far
 * into the current blocks the stream is.
 */
#include "Fir/ZeroLatencyConvolver.h"

#include "Fir/DirectFormFir.h"

#include "Core/VectorOps.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
// Shared by all convolvers, so each prepare gets its own stamp; the first is 1, unlike the initial
// applied of 0.
std::atomic<uint64_t> lastGeneration{0};
const PartitionSpectra kNoPartitions;
} // namespace

ZeroLatencyConvolver::ZeroLatencyConvolver(int maxTaps, int partition)
    : capacity(std::max(1, maxTaps)), B(std::max(1, partition))
{
    const int longTaps = kLongFactor * B;
    if (capacity > B)
        level = std::make_unique<PartitionLevel>(B, (capacity - 1) / B);
    kept = 2 * B;
    if (capacity > kLongFromPartitions * B)
    {
        // Rounds up the partitions needed past the first 4B taps: capacity 2048 at B = 64 gives
        // (2048 - 256 + 255) / 256 = 7.
        const int slots = (capacity - longTaps + longTaps - 1) / longTaps;
        longLevel = std::make_unique<PartitionLevel>(longTaps, slots);
        // Inputs for every slot's window, wherever in a block the rebuild falls.
        kept = slots * longTaps + 2 * longTaps;
    }
    history = allocateFftwFloats(static_cast<size_t>(2 * kept));
    newestEnd = kept;
}

void ZeroLatencyConvolver::prepare(const float* taps, int length, PartitionedResponse& into) const
{
    const int L = std::clamp(length, 1, capacity);
    into.length = L;
    into.partition = B;
    into.head.assign(taps, taps + std::min(L, B));
    const int longTaps = kLongFactor * B;
    if (longLevel && L > kLongFromPartitions * B)
    {
        // The B-tap partitions stop at tap 4B here. With L = 1500 and B = 64, the head has 64
        // taps, three partitions reach tap 256 and five long ones cover the rest.
        level->cut(taps, B, longTaps, kLongFactor - 1, into.tail);
        longLevel->cut(taps, longTaps, L, (L - longTaps + longTaps - 1) / longTaps, into.longTail);
    }
    else
    {
        if (level)
            level->cut(taps, B, L, (L - 1) / B, into.tail);
        else
            into.tail = PartitionSpectra{};
        into.longTail = PartitionSpectra{};
    }
    into.generation = ++lastGeneration;
}

void ZeroLatencyConvolver::reset()
{
    vops::clear(history.get(), 2 * kept);
    newestEnd = kept;
    if (level)
        level->reset();
    if (longLevel)
        longLevel->reset();
    fill = 0;
    longFill = 0;
}

void ZeroLatencyConvolver::rebuildLong()
{
    const int longTaps = kLongFactor * B;
    // The newest complete 4B block ends longFill inputs ago.
    const float* blockEnd = history.get() + newestEnd - longFill;
    // Age 0 is the window push takes at a block's end. With 7 slots and B = 64 the oldest starts
    // 2048 inputs before blockEnd; longFill adds at most 255, within the 2304 kept.
    for (int age = 0; age < longLevel->slots(); ++age)
        longLevel->replace(age, blockEnd - static_cast<ptrdiff_t>(age + 2) * longTaps);
}

void ZeroLatencyConvolver::process(const PartitionedResponse& response, const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    const bool usable = response.partition == B && response.length > 0
                        && (response.tail.count == 0 || (level && level->fits(response.tail)))
                        && (response.longTail.count == 0 || (longLevel && longLevel->fits(response.longTail)));
    const bool tail = usable && response.tail.count > 0;
    const bool longTail = usable && response.longTail.count > 0;
    if (usable && response.generation != applied)
    {
        // New taps over the same inputs: the current blocks' shares are
        // computed again, so the switch matches the direct form sample for sample.
        applied = response.generation;
        if (level)
            level->compute(response.tail);
        if (longTail)
        {
            rebuildLong();
            longLevel->compute(response.longTail);
        }
    }
    const int headTaps = usable ? static_cast<int>(response.head.size()) : 0;
    const int longTaps = kLongFactor * B;
    for (int done = 0; done < n;)
    {
        // A pass writes at most B samples, so this leaves room for it. Source and target can
        // overlap, hence memmove.
        if (newestEnd + B > 2 * kept)
        {
            std::memmove(history.get(), history.get() + newestEnd - kept, sizeof(float) * static_cast<size_t>(kept));
            newestEnd = kept;
        }
        float* current = history.get() + newestEnd;
        // Stops at the end of a B block, where new tail outputs are due: from fill 50 at B = 64,
        // 100 samples go as 14, 64 and 22.
        const int m = std::min(n - done, B - fill);
        vops::copy(in + done, current, m);
        if (headTaps > 0)
            fir::directForm(current, response.head.data(), headTaps, out + done, m);
        else
            vops::clear(out + done, m);
        if (tail)
            vops::add(out + done, level->output() + fill, out + done, m);
        if (longTail)
            vops::add(out + done, longLevel->output() + longFill, out + done, m);
        newestEnd += m;
        fill += m;
        longFill += m;
        done += m;
        if (fill == B)
        {
            fill = 0;
            if (level)
            {
                // The finished block and the one before it, pushed even when no tail plays so that
                // a later response finds the inputs there.
                level->push(history.get() + newestEnd - 2 * B);
                level->compute(tail ? response.tail : kNoPartitions);
            }
        }
        if (longFill == longTaps)
        {
            longFill = 0;
            // Kept up only while a response uses it.
            if (longTail)
            {
                longLevel->push(history.get() + newestEnd - 2 * longTaps);
                longLevel->compute(response.longTail);
            }
        }
    }
}
