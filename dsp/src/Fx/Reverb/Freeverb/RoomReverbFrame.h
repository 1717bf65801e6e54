#pragma once

#include "Common/Reverb/Freeverb/EarlyReflectionNetwork.h"
#include "Common/Reverb/Freeverb/revmodel.h"
#include "Core/BlockChunk.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"

// What tells the room reverbs apart: their knob ranges, how their tap delays
// follow the rate, and how many channels one instance serves.
struct RoomReverbVariant
{
    double roomLow, roomHigh;       // knob 0 -> setroomsize(low + (high - low) x)
    double dampingLow, dampingHigh; // knob 1 -> setdamp(low + (high - low)(1 - x))
    bool tapsFollowRate;            // delays in seconds, else fixed samples
    float tapSeconds[EarlyReflectionNetwork::kTaps];
    int tapSamples[EarlyReflectionNetwork::kTaps];
    FxCapability capability;
};

// The room reverbs: a presence cut on the signal entering the room, six
// early reflections and the comb and all-pass core, a tone shelf on the
// output and the dry channel 0 added back at full level.
class RoomReverbFrame : public FxBase
{
public:
    enum Parameter
    {
        RoomSize = 0,
        Brightness = 1,
        Tone = 2,
        Level = 3,
        Reserved = 4,
        Count = 5
    };

    void capability(FxCapability& cap) override { cap = variant.capability; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    // Clears the early-reflection line: the room's tail survives a power cycle.
    void reset() override;

    const revmodel& core() const { return room; }
    const EarlyReflectionNetwork& earlyReflections() const { return early; }
    const FiltBiquad& outputShelf() const { return outputShelves[0]; }

protected:
    explicit RoomReverbFrame(const RoomReverbVariant& v);

    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    static constexpr int kLineLength = 2048;
    static constexpr float kEarlyGain = 0.999f;
    static constexpr float kReverbGain = 0.7f;

    // One piece of at most kMaxChunkSamples; channels is 1 or 2.
    void runPiece(float* const* in, float* const* out, int channels, int n);

    const RoomReverbVariant& variant;
    FiltBiquad inputShelves[2], outputShelves[2], earlyShelf;
    EarlyReflectionNetwork early;
    float level = 0.0f;
    revmodel room;
    int recoveriesSeen = 0;
    float shelved[2][kMaxChunkSamples] = {};
    float earlySignal[kMaxChunkSamples] = {};
};
