#pragma once

#include "Common/Reverb/Freeverb/EarlyReflectionNetwork.h"
#include "Common/Reverb/Freeverb/RevmodelDnSample.h"
#include "Core/BlockChunk.h"
#include "Core/FxBase.h"
#include "Core/Glide.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Fx/Reverb/Freeverb/FreeverbRoomTypes.h"

// The amplifier's reverb block: the signal at half the rate through six
// early-reflection taps and the pseudo-stereo down-sampled core, shaped by
// the room type's shelves and the cut filters, brought back to the full rate
// by linear interpolation and blended with the dry signal. Reads channel 0,
// writes the same result to every output.
//
// Half rate means every second sample of the stream, not of the block: both
// outputs of a pair depend only on its first sample, so blocks of any length
// (odd ones, single samples) run at the right rate with no added latency.
class FxFreeverbDnSample : public FxBase
{
public:
    enum Parameter
    {
        Level = 0,
        Damping = 1,
        Mix = 2,
        Decay = 3,
        LowCut = 4,
        HighCut = 5,
        RoomType = 6,
        Count = 7
    };

    FxFreeverbDnSample();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    // Clears the early-reflection line: the tail, filters and glides survive a power cycle.
    void reset() override;
    std::wstring getParameterText(int index) override;

    int roomType() const { return type; }
    const RevmodelDnSample& core() const { return reverb; }
    const EarlyReflectionNetwork& earlyReflections() const { return early; }
    float lowCutFrequency() const { return lowCutHz; }
    float highCutFrequency() const { return highCutHz; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    static constexpr int kHalfPiece = (kMaxChunkSamples + 1) / 2;

    void applyRoomType(int index);
    void runPiece(const float* in, float* out, int n);
    // The half-rate chain over the m samples in `halfIn`, into `wet`.
    void runHalfRate(int m);

    FiltBiquad lateShelf, earlyShelf, highCut, lowCut;
    float highCutHz = 8000.0f;
    float lowCutHz = 20.0f;
    FiltBiquad downSampleLowPass, interpolationLowPass;
    EarlyReflectionNetwork early;
    Glide level, outputGain, wetGain;
    int type = 0;
    RevmodelDnSample reverb;
    FiltOnePole dcBlocker;
    // Where the stream stands: at the second sample of a pair, and the half-rate sample held for it.
    bool atSecondOfPair = false;
    float heldWet = 0.0f;
    int recoveriesSeen = 0;

    float filtered[kMaxChunkSamples] = {};
    float halfIn[kHalfPiece] = {};
    float earlySignal[kHalfPiece] = {};
    float wet[kHalfPiece] = {};
};
