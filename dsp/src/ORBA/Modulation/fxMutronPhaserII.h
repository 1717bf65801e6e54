#pragma once

#include "Core/FxBase.h"
#include "ORBA/Modulation/PhaserCore.h"

// Four-stage phaser modelled on a classic pedal: resonance, sweep width and
// a linear rate, the all-pass chain alone on its one channel.
class fxMutronPhaserII : public FxBase
{
public:
    enum Parameter
    {
        Resonance,
        SweepWidth,
        Rate,
        Count
    };

    fxMutronPhaserII();
    void reset() override;

    const PhaserCore& core() const { return phaser; }

    static constexpr int kSections = 4;

protected:
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;

private:
    PhaserCore phaser;
    float feedback = 0.0f;
    float width = 0.0f;
    float rate = 0.0f;
};
