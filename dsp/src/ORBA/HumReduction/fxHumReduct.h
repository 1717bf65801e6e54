#pragma once

#include "Core/FxBase.h"
#include "Delay/FeedForwardComb.h"

// Mains-hum canceller: a feed-forward comb y = x - c x[n - P] that subtracts
// the input of one mains period earlier, notching the mains frequency and
// its harmonics. Knobs: 0 mains frequency (50 Hz below 0.5, else 60 Hz),
// 1 amount (c = 0.6 x).
class fxHumReduct : public FxBase
{
public:
    enum Knob
    {
        MainsFrequency = 0,
        Amount = 1,
        KnobCount = 2,
    };

    fxHumReduct();

    void reset() override { comb.reset(); }
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    // The period in samples of `mainsHz` at `rate`: the quotient in float, truncated.
    static int period(float rate, float mainsHz);
    int currentPeriod() const { return comb.periodSamples(); }
    float mainsHz() const { return mains; }
    float cancelCoefficient() const { return comb.gainValue(); }
    // Samples of history the delay line holds for the running rate: half a second.
    int historyLength() const { return historySamples; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    FeedForwardComb comb;
    int historySamples = 0;
    float mains = 60.0f;
};
