#pragma once

#include "Common/Reverb/Freeverb/EarlyReflectionNetwork.h"
#include "Common/Reverb/Freeverb/revmodel.h"
#include "Core/BlockChunk.h"
#include "Filters/FiltBiquad.h"

// A shelf setting of a reverb type row: gain (dB), corner (Hz) and the
// shelf's slope argument.
struct PedalShelf
{
    float gainDb, hz, slope;
};

// One room setting of the pedal reverbs: the room range the size knob sweeps,
// the room model's knob values, the balance of reflections and tail and the
// two high shelves. Plain constexpr data.
struct PedalReverbRow
{
    float roomLow, roomHigh;
    float damp, wet, dry;
    float earlyGain, reverbGain;
    PedalShelf earlyShelf, outputShelf;
};

// A type selector's text: the first name whose limit the value lies below,
// else the last name (whose limit is not read).
struct NameBelow
{
    float limit;
    const wchar_t* name;
};
template <int N>
const wchar_t* nameBelow(float value, const NameBelow (&names)[N])
{
    for (int i = 0; i < N - 1; ++i)
        if (value < names[i].limit)
            return names[i].name;
    return names[N - 1].name;
}

// The wet path the acoustic and digital pedal reverbs share: six early
// reflections from a 2048-sample line and the comb and all-pass room side by
// side, high shelves on both, a tone low-pass on the sum, and the dry input
// added back. One or two channels; the dry terms come from copies made
// before anything is written, so the caller's outputs may be its inputs.
class PedalReverbVoice
{
public:
    static constexpr int kLineLength = 2048;

    PedalReverbVoice();

    // The room model's lengths for the rate; clears the reflection line.
    void setSampleRate(float rate);
    void setTapDelays(const int (&samples)[EarlyReflectionNetwork::kTaps]) { early.setDelays(samples); }
    // A room size and damping within the row's ranges, then the row's fixed settings.
    void applyRow(const PedalReverbRow& row, float room, float damp);
    void setRoomSize(float room) { core.setroomsize(room); }
    // Both tone low-passes.
    void setToneCorner(float hz);

    // out = (wetScale x (tail x reverb gain + reflections x early gain), tone
    // low-passed, + dry) x outputGain, for channels 1 or 2.
    void process(float* const* in, float* const* out, int channels, int samples, float wetScale, float outputGain);

    // Clears the reflection line only.
    void resetReflections() { early.reset(); }
    // Silences the room model as well.
    void resetRoomLines() { core.resetLines(); }
    // Every recursive state, after a block that was not finite.
    void reset();

    const revmodel& room() const { return core; }
    const EarlyReflectionNetwork& reflections() const { return early; }
    float earlyGain() const { return earlyShare; }
    float reverbGain() const { return reverbShare; }

private:
    void runPiece(float* const* in, float* const* out, int channels, int n, float wetScale, float outputGain);

    FiltBiquad outputShelves[2], earlyShelf, lowPasses[2];
    EarlyReflectionNetwork early;
    revmodel core;
    float earlyShare = 0.0f, reverbShare = 0.0f;
    float dry[2][kMaxChunkSamples] = {};
    float earlySignal[kMaxChunkSamples] = {};
};
