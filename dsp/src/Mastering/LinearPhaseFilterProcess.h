#pragma once

#include "Core/AutoBuffer.h"
#include "Core/RealtimeHandover.h"
#include "Mastering/LinearPhaseFilter.h"

#include <vector>

// Convolves blocks (at most kMaxChunkSamples long) with one band's FIR,
// carrying the last L - 1 inputs between blocks.
//
// The setters design the FIR on the calling thread and hand the finished taps
// over whole; Process only takes the published taps at the start of a block.
// Prepare does a setter's design ahead, outside the engine lock; the setter
// then only adopts it.
class LinearPhaseFilterProcess
{
public:
    enum class Setting { Type, Frequency, Q, Gain };

    explicit LinearPhaseFilterProcess(int length);

    // Message thread: each redesigns and publishes the band's taps.
    void SetType(LinearPhaseFilter::FilterType t) { Set(Setting::Type, static_cast<float>(t)); }
    void SetFreq(float normalised) { Set(Setting::Frequency, normalised); }
    void SetQ(float q) { Set(Setting::Q, q); }
    void SetDBGain(float dB) { Set(Setting::Gain, dB); }
    // Publishes the design of `value` for `setting`: the prepared one when it
    // was made for this call from the band's present state, else designed here.
    void Set(Setting setting, float value);
    // Editing thread, edits serialised, never read by the audio thread: the
    // design the next Set(setting, value) would make, kept aside for it.
    void Prepare(Setting setting, float value);

    // Designs every Set has made itself (none prepared), over all bands.
    static long designsInSetters();

    // Message thread's view of the published taps (length() of them).
    const float* publishedTaps() const { return design.current().data(); }
    int length() const { return taps; }

    // Audio thread. in and out may be the same buffer.
    void Process(const float* in, float* out, int n);
    void ClearProcessBuffer();

private:
    struct Prepared
    {
        bool ready = false;
        Setting setting = Setting::Type;
        float value = 0.0f;
        LinearPhaseFilter from;     // the designer it started from
        LinearPhaseFilter designed; // the designer after the change
    };

    static void change(LinearPhaseFilter& designer, Setting setting, float value);
    bool preparedFor(Setting setting, float value) const;
    void publish();

    LinearPhaseFilter filter; // the message thread's designer
    Prepared prepared;
    RealtimeHandover<std::vector<float>> design;
    AutoBuffer work;    // history followed by the block's input
    AutoBuffer history; // the last L - 1 inputs
    int taps;
};
