#pragma once

#include "Common/VoiceChain.h"
#include "MivoDelay/DelayModule/PedalDelayFrame.h"

// The delay pedal's tape engine: the standard engine whose delay wanders a
// few samples above the set time (a new random offset per block and line)
// and whose echoes pass the voice chain after the shelves.
class fxMivoDelayTape : public PedalDelayFrame
{
public:
    fxMivoDelayTape();
    void reset() override;

    // The wander band in samples, the same at every rate.
    static constexpr float kLeastWander = 8.82f;
    static constexpr float kMostWander = 22.05f;

    // View for tests: the offset the channel's line glides towards in this block.
    float wander(int channel) const { return wanderOf[channel]; }

protected:
    void prepareForRate() override;
    void startBlock(int lines) override;
    void runDelayLoop(Channel& ch, const float* in, float* echoes, int n) override;
    void shapeEchoes(int channel, float* echoes, int n) override;

private:
    VoiceChain voices[2];
    float wanderOf[2] = {};
};
