#pragma once

#include "Core/FxBase.h"
#include "MivoModulation/ModulationModule/ModulationOutputStage.h"
#include "MivoModulation/ModulationModule/SyncedRateKnob.h"

// What every module of the modulation pedal holds: both channels in one
// instance, the tempo-synced rate knob and the smoothed mix and level.
class ModulationPedalBase : public FxBase
{
public:
    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }

    // Views for tests.
    bool synced() const { return rateKnob.synced(); }
    float rateHz() const { return rateKnob.hz(); }
    float noteValue() const { return rateKnob.noteValue(); }
    float mixTarget() const { return output.mix; }
    float levelTarget() const { return output.level; }
    float mixInUse() const { return output.smoothedMix; }
    float levelInUse() const { return output.smoothedLevel; }

protected:
    using FxBase::FxBase;

    // Every module's knob 0 is the sync switch and knob 2 the rate.
    static constexpr int kSyncKnob = 0;
    static constexpr int kRateKnob = 2;

    // A stored value applied again.
    void reapply(int index) { applyParameter(index, value(index)); }
    // Sync on or off, and the rate knob applied again at once.
    void applySync(float x)
    {
        rateKnob.setSync(x);
        reapply(kRateKnob);
    }
    // The rate of knob x at the effect's tempo, or `freeHz` with sync off.
    float rateOfKnob(float x, float freeHz) { return rateKnob.apply(x, bpm(), freeHz); }

    SyncedRateKnob rateKnob;
    SmoothedMixLevel output;
};
