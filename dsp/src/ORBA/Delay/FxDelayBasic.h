#pragma once

#include "Common/PedalDelayLine.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Tempo/DelayBPM.h"

// The digital delay: one line with feedback, a free or tempo-synced time and
// a high shelf that darkens only the echoes; the dry signal passes at unity.
class FxDelayBasic : public FxBase
{
public:
    enum Parameter
    {
        Time,
        Feedback,
        Level,
        Tone,
        Sync, // 0 = on: the time follows the tempo
        Count
    };

    FxDelayBasic();

    void reset() override;
    void onBpmChanged() override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    // Views for tests.
    float targetDelay() const { return target; }
    float currentDelay() const { return delay; }
    int lineLength() const { return line.length(); }
    BiquadCoeffs shelfCoeffs() const { return shelf.coeffs(); }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    void applyTime();

    PedalDelayLine line;
    DelayBPM notes;
    FiltBiquad shelf;
    float delay = 0.0f;
    float target = 0.0f;
    float last = 0.0f;
    float feedback = 0.0f;
    float level = 0.0f;
    float syncSwitch = 1.0f;
};
