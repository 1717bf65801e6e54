#pragma once

#include "Core/RealtimeHandover.h"
#include "Fir/ZeroLatencyConvolver.h"

#include <vector>

// An FIR of up to a fixed number of taps whose taps are chosen on the message
// thread and handed to the audio thread whole (see RealtimeHandover): the
// convolution of the cabinet engines, the impulse-response loader and the
// cabinet/match combination. It sounds as the direct form with no latency;
// the taps are cut into partitions (ZeroLatencyConvolver) on the message
// thread together with the change. The taps are either a stored table, which
// outlives the filter, or a prepared response, which the filter owns. History
// restarts from zero when L changes; its room for the longest response is
// allocated once, so no change of taps allocates on the audio thread.
class RealtimeFir
{
public:
    // Longest stored cabinet response (the 96000 Hz arrays).
    static constexpr int kCabinetTaps = 2057;

    explicit RealtimeFir(int maxTaps = kCabinetTaps);

    // Message thread. `taps` must outlive the filter; length is clamped to
    // 1..min(stored, maxTaps). Null taps make the filter pass its input through.
    void useStored(const float* taps, int stored, int length);
    // Message thread. Takes over a prepared response of at least one tap,
    // with the level at which it is to be played (handed over together, so
    // that no block plays a response at another one's level). `length` taps
    // are used (clamped as above); by default all of them.
    void useOwned(std::vector<float> taps, float level = 1.0f, int length = -1);
    // Message thread. Uses the first `length` taps (clamped as above).
    void setLength(int length);

    // A response cut ahead by prepareOwned, for adopt to publish.
    class Prepared;
    // Editing thread, also without the engine lock: cuts what
    // useOwned(taps, level, length) would publish into `into`, touching
    // nothing the audio thread reads.
    void prepareOwned(std::vector<float> taps, float level, int length, Prepared& into) const;
    // The same for useStored(taps, stored, length).
    void prepareStored(const float* taps, int stored, int length, Prepared& into) const;
    // Message thread: publishes a prepared response, as the useOwned that
    // prepared it would have (the same taps, cut the same way); `prepared`
    // is left empty. An empty one changes nothing.
    void adopt(Prepared& prepared);
    int maxTaps() const { return capacity; }
    // How many responses it has cut, ahead or not (editing thread's view).
    int responsesCut() const { return cuts; }

    // Message thread's view of what is published.
    int length() const { return taps.current().length; }
    float level() const { return taps.current().level; }
    const float* tapData() const { return taps.current().data(); }

    // Audio thread. in and out may be the same buffer; never allocates (long
    // blocks are filtered in chunks). Returns the level handed over with the taps.
    float process(const float* in, float* out, int n);
    // Audio thread: the level handed over with the taps, without filtering.
    float currentLevel();
    // Audio thread: the next block starts from a silent history.
    void reset() { historyLength = -1; }

private:
    struct Taps
    {
        const float* stored = nullptr;
        int storedLength = 0;
        std::vector<float> owned;
        int length = 1;
        float level = 1.0f;
        PartitionedResponse partitioned; // the first `length` taps, cut

        const float* data() const { return stored != nullptr ? stored : (owned.empty() ? nullptr : owned.data()); }
        int available() const { return stored != nullptr ? storedLength : static_cast<int>(owned.size()); }
    };
    // The stored-response fields of t, its taps cut.
    void takeStored(Taps& t, const float* stored, int storedLength, int length) const;
    // The owned-response fields of t, its taps cut.
    void takeOwned(Taps& t, std::vector<float> response, float level, int length) const;
    int clampLength(int length, int available) const;
    // Message thread: cuts t's taps after a change.
    void partition(Taps& t) const;

    const int capacity;
    mutable int cuts = 0; // editing thread: edits are serialised

    RealtimeHandover<Taps> taps;
    // Its plans and buffers are made with the filter; `prepare` runs on the
    // message thread, `process` on the audio thread.
    ZeroLatencyConvolver convolver;
    // Audio thread only.
    int historyLength = -1;
};

class RealtimeFir::Prepared
{
public:
    bool empty() const { return !ready; }

private:
    friend class RealtimeFir;
    Taps taps;
    bool ready = false;
};
