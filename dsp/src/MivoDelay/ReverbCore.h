#pragma once

#include "Common/Reverb/Freeverb/EarlyReflectionNetwork.h"
#include "Common/Reverb/Freeverb/revmodel.h"
#include "Core/AutoBuffer.h"
#include "Core/Glide.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"

// The delay pedal's reverb stage, held by value in its tone stage: six early
// reflections from a fixed 2048-sample line, the comb and all-pass tail,
// high shelves and a tone low-pass on the wet path, a smoothed level and the
// dry signal added back at unity gain. Four room types are built in.
// A plain class: the owner calls each operation from its own of the same kind.
class ReverbCore
{
public:
    enum Parameter
    {
        Level = 0,
        Tone = 1,
        Room = 2,
        RoomType = 3,
        Count = 4,
    };

    static constexpr int kLineLength = 2048;
    // Tap delays in samples at every rate, in the network's tap order.
    static constexpr int kTapDelays[EarlyReflectionNetwork::kTaps] = {149, 517, 471, 142, 43, 104};
    // Share of the distance to the target level moved per sample.
    static constexpr float kLevelGlide = 0.005f;

    ReverbCore();

    // The filters read LibCommon::sampleRate: the owner sets it first, then
    // calls resetReflections() and this with the same rate. Allocates nothing.
    void setSampleRate(float rate);
    // Indices 0..3; others are ignored. Values are stored as given and mapped
    // held to 0..1.
    void setParameter(int index, float value);
    float getParameter(int index) const;
    // Clears the reflection line only: the tail, filters and level carry on.
    void resetReflections();
    // Clears every recursive state, for an owner recovering from a
    // block that was not finite.
    void reset();

    // Adds the reverb of `in` to its dry copy in `out`, for 1 or 2 channels;
    // other channel counts leave the buffers as they are. out may equal in.
    // Allocates only for a block longer than any before.
    void process(float** in, float** out, int count, int channels);
    // Makes room for blocks of n samples, so that the first one allocates nothing.
    void reserve(int n);

    // The size last passed to the tail's setroomsize, and the level applied now.
    float roomSize() const { return roomSizeGiven; }
    float currentLevel() const { return level.value(); }
    int roomTypeInForce() const { return roomType; }
    float toneCutoff() const { return toneHz; }

private:
    void applyRoomType(int type);
    void applyRoomSize();
    void applyTone();

    float knobs[Count] = {};
    FiltBiquad outputShelves[2], reflectionShelf, toneLowPasses[2];
    EarlyReflectionNetwork early;
    AutoBuffer reflections, dry[2];
    Glide level;
    float toneHz = 0.0f;
    revmodel tail;
    float roomLow = 0.0f, roomHigh = 0.0f;
    float roomSizeGiven = 0.0f;
    float reflectionGain = 0.0f, tailGain = 0.0f;
    int roomType = -1;
    FiltOnePole dcBlockers[2];
};
