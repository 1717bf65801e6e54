#pragma once

#include "Common/NoiseGate/ThreeBandGate.h"
#include "Core/FxBase.h"
#include "Core/PreparesForBlocks.h"

// The amplifier's own noise gate, second in the engine's fixed chain. Keyed by
// its side-chain input (the instrument before the input level), it gates its
// main input in three bands. Knobs: 0 threshold, 1 opening speed, 2 stored only.
class fxMivoAmpNoisegate : public FxBase, public PreparesForBlocks
{
public:
    enum Knob
    {
        Threshold = 0,
        OpeningSpeed = 1,
        StoredOnly = 2,
        KnobCount = 3,
    };

    fxMivoAmpNoisegate();

    // Gain states and filter states survive a power cycle; only a history made
    // infinite or NaN by a bad sample is cleared.
    void reset() override { gate.clearBrokenStates(); }
    void process(const ProcessParam& param) override;
    // The gate needs its side-chain: the plain form leaves the outputs alone.
    void process(float**, float**, int) override {}
    void prepareForBlocks(int longestBlock) override { gate.reserve(longestBlock); }

    const ThreeBandGate& core() const { return gate; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;

private:
    void applyThreshold(float x);
    void applySpeed(float x);

    ThreeBandGate gate;
};
