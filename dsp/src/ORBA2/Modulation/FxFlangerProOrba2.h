#pragma once

#include "Core/BlockChunk.h"
#include "Core/FxBase.h"
#include "Core/Glide.h"
#include "Delay/DelayLine.h"
#include "Modulation/LFO.h"

// The third-generation Flanger Pro: a triangle from the modulation LFO,
// smoothed, sweeps a glided delay of 0.1 .. 6.1 ms with a depth scaled to
// that delay; feedback up to 0.9 and a fixed wet share of 0.7 added ("Even")
// or subtracted ("Odd"). The line holds the longest delay plus depth at the
// running rate, so the sweep keeps its length in milliseconds at every rate.
class FxFlangerProOrba2 : public FxBase
{
public:
    enum Parameter
    {
        Rate,
        Depth,
        Delay,
        Feedback,
        Polarity,
        Count
    };

    FxFlangerProOrba2();
    void reset() override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    float rateHz() const { return sweep.getRate(); }
    float delayTarget() const { return centre.targetValue(); }
    float delayNow() const { return centre.value(); }
    float swingTarget() const { return depthGlide.targetValue(); }
    // The delay the last sample read at, in samples.
    float lastDelay() const { return lastDelaySamples; }
    // The longest delay the line holds at the running rate.
    int lineDelayLimit() const { return line.maxDelay(); }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;

private:
    void startSweep();

    LFO sweep;
    DelayLine line;
    Glide wetGlide;
    Glide centre;
    Glide depthGlide;
    float smoothedSweep = 0.0f;
    float feedback = 0.0f;
    bool odd = false;
    float lastWet = 0.0f;
    float lastDelaySamples = 0.0f;
    float sweepValues[kMaxChunkSamples] = {};
};
