#pragma once

#include "Common/NoiseGate/ThreeBandGate.h"
#include "Core/FxBase.h"
#include "Core/PreparesForBlocks.h"

// The three-band noise gates of the first and second generation, split at
// 1000 and 300 Hz with one threshold for every band. The frame holds the gate
// and the shared knob laws; a variant holds its table and sets what differs:
// the key (the side chain or its own input), the closing level, one speed for
// both directions or two, and the audio split and output of ThreeBandGate.
class NoisegateFrame : public FxBase, public PreparesForBlocks
{
public:
    static constexpr float kUpperSplitHz = 1000.0f;
    static constexpr float kLowerSplitHz = 300.0f;

    // Band gains and filter states survive a power cycle; only a history made
    // infinite or NaN by a bad sample is cleared.
    void reset() override { gate.clearBrokenStates(); }
    void process(const ProcessParam& param) override;
    // The gate works on the whole block description: the plain form leaves the outputs alone.
    void process(float**, float**, int) override {}
    void prepareForBlocks(int longestBlock) override { gate.reserve(longestBlock); }

    const ThreeBandGate& core() const { return gate; }

    // t(x): -80 dBFS at 0 to about -52 dBFS at 1, along the audio taper.
    static float threshold(float knob);
    // c(f) = 1 - exp(-2 pi f / rate), the rate in whole hertz.
    static float coefficient(float hz, float sampleRate);

protected:
    enum class Key
    {
        SideChain, // the first generation; the input stands in when there is none
        Input,
    };

    NoisegateFrame(const ParameterRow* table, int count, Key key);

    void prepareForRate() override;
    // Whatever the variant does to the gated block, in place.
    virtual void finishBlock(float* /*out*/, int /*n*/) {}

    void setThreshold(float knob);
    // Per-band coefficients of the speed knob: high c(130x + 15), mid
    // c(70x + 7), low c(20x + 2); for closing too when bothDirections.
    void setBandSpeeds(float knob, bool bothDirections);
    // One closing coefficient, c(130x + 15), for all three bands.
    void setClosingSpeed(float knob);
    void setClosingLevel(float level);

    ThreeBandGate gate;

private:
    Key key;
};
