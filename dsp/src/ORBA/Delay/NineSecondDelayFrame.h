#pragma once

#include "Delay/DelayLine.h"
#include "Core/FxBase.h"
#include "Tempo/DelayBPM.h"

#include <string>

// The frame of the second generation's one-line delays (digital, reverse):
// a 9.01 s line sized on rate changes only, a free or tempo-synced time held
// inside the line, a sync switch with 0 = on kept in its own member, and a
// tempo change that clears the line and jumps the delay to its target.
class NineSecondDelayFrame : public FxBase
{
public:
    void reset() override;
    void onBpmChanged() override;
    // The sync switch reports type 1 (values 0 and 1), every other knob type 0.
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    // Views for tests.
    float targetDelay() const { return target; }
    float currentDelay() const { return delay; }
    int lineLength() const { return line.length(); }

protected:
    // Free time: freeScale x + freeOffset seconds.
    NineSecondDelayFrame(const ParameterRow* table, int count, int timeIndex, int syncIndex, double freeScale,
                         double freeOffset);

    // Line sized for the rate, write index 0, silence; then prepareMember().
    void prepareForRate() final;
    virtual void prepareMember() {}
    // Recursive states of the member a non-finite sample broke.
    virtual void clearBrokenStates() {}
    // The time knob: the note name, or the free time of x in milliseconds.
    std::wstring customText(int index, float value) override;
    virtual std::wstring millisecondsText(float ms) const;

    void applyTime();
    void applySync(float x);
    // One glide step of the delay towards the target plus `wander`, by
    // `share` of the distance, snapping to the target within `snap`.
    void glideDelay(float snap, double share = 5e-5, float wander = 0.0f);
    // The free time of knob x in seconds: freeScale x + freeOffset.
    virtual double freeSeconds(float x) const;

    PedalDelayLine line;
    DelayBPM notes;
    float delay = 0.0f;
    float target = 0.0f;
    float last = 0.0f;
    float feedback = 0.0f;
    float level = 0.0f;

private:
    bool synced() const { return syncSwitch <= 0.5f; }
    float freeDelay(float x) const;

    int timeIndex;
    int syncIndex;
    double freeScale;
    double freeOffset;
    float syncSwitch = 1.0f;
};
