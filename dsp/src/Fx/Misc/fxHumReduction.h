#pragma once

#include "Core/FxBase.h"
#include "Delay/FeedForwardComb.h"

// The amplifier's hum canceller: y = x - amount x[n - P], a feed-forward comb
// with P one 60 Hz period, which cancels the hum, its harmonics and DC.
// Knobs: 0 amount (0 passes the input, 1 cancels fully), 1 stored only
// (documents carry it). The line keeps its contents across a power cycle.
class fxHumReduction : public FxBase
{
public:
    enum Knob
    {
        Amount = 0,
        StoredOnly = 1,
        KnobCount = 2,
    };

    static constexpr float kHumHz = 60.0f;

    fxHumReduction();

    // Only a line poisoned by a block that was not finite is cleared.
    void reset() override;

    // The period in samples at `rate`: the quotient in float, truncated.
    static int period(float rate) { return static_cast<int>(rate / kHumHz); }
    int currentPeriod() const { return comb.periodSamples(); }
    // The line's length for the running rate: half a second.
    int lineLength() const { return lineSamples; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    FeedForwardComb comb;
    int lineSamples = 0;
    int recoveriesSeen = 0;
};
