#pragma once

#include "Common/Modulation/SquaredCosineSweep.h"
#include "Core/FxBase.h"
#include "Tempo/DelayBPM.h"

// The squared-cosine tremolos with tempo sync: depth 0..2 on a fixed mix of
// 0.6, so the level swings between 0.4 and 1.6 at full depth. With sync (0.5
// and up) the rate is one period per note division, rate knob 1 picking the
// fastest ("1/32") and 0 the slowest ("1/1"); a tempo change re-applies it.
// The variants differ in the free rate law and in where the texts turn to
// "ON" and the note name.
class SyncedTremoloFrame : public FxBase
{
public:
    enum Parameter
    {
        Depth,
        Rate,
        Sync,
        Count
    };

    void onBpmChanged() override;

    bool synced() const { return syncValue >= 0.5f; }
    const SquaredCosineSweep& gainSweep() const { return sweep; }

    static constexpr float kMix = 0.6f;

protected:
    using FreeRate = float (*)(float knob);
    // The table's sync row carries the text rule (its on word "ON", off "OFF").
    SyncedTremoloFrame(const ParameterRow* table, FreeRate freeRate);

    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;
    std::wstring customText(int index, float x) override;

private:
    SquaredCosineSweep sweep;
    DelayBPM divisions;
    FreeRate freeRateOf;
    float syncValue = 0.0f;
};
