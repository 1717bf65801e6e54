#pragma once

#include "Common/Reverb/Freeverb/EarlyReflectionNetwork.h"
#include "Common/Reverb/Freeverb/revmodel.h"
#include "Core/BlockChunk.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"

// The first-generation spring reverb: the input, lifted by a broad mid peak,
// feeds a six-tap recirculating echo network and a comb and all-pass tail;
// the echoes join the tail, a low shelf, a high shelf and a one-pole low-pass
// darken the sum, and the mix knob sets it against each channel's dry input.
class fxFreeverbSpring : public FxBase
{
public:
    enum Parameter
    {
        Room = 0,
        Mix = 1,
        Tone = 2,
        Reserved = 3,
        Count = 4
    };

    static constexpr int kRingLength = 2048;
    static constexpr float kInputScale = 0.17f;
    static constexpr float kMixScale = 0.5f;

    fxFreeverbSpring();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    // Clears the echo ring only: the tail and the filters survive a power cycle.
    void reset() override;

    float mixGain() const { return mix; }
    float cutoffHz() const { return cutoff; }
    float roomSizeGiven() const { return roomGiven; }
    const revmodel& tail() const { return core; }
    const EarlyReflectionNetwork& echoes() const { return ring; }
    // The echo network's output over the last piece run.
    const float* lastEchoes() const { return tapSum; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;

private:
    void runPiece(float* const* in, float* const* out, int channels, int n);

    FiltBiquad inputPeaks[2], lowShelves[2], highShelves[2];
    FiltOnePole lowPasses[2];
    EarlyReflectionNetwork ring;
    revmodel core;
    float mix = 0.0f;
    float cutoff = 0.0f;
    float roomGiven = 0.0f;
    int recoveriesSeen = 0;
    float tapSum[kMaxChunkSamples] = {};
    float dry[2][kMaxChunkSamples] = {};
    float shaped[2][kMaxChunkSamples] = {};
};
