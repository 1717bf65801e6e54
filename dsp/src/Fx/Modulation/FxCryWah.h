#pragma once

#include "Core/FxBase.h"
#include "Fx/Modulation/WahSection.h"

// Rocker wah: one peaking section (+26 dB) whose centre (400..2000 Hz) and
// resonance follow the pedal through per-sample glides; the coefficients are
// recomputed every sample. Near the toe half of the output is dry.
class FxCryWah : public FxBase
{
public:
    enum Parameter
    {
        Pedal,
        Count
    };

    FxCryWah();

    // Glides and filter states survive a power cycle; only states broken by a
    // non-finite sample are cleared.
    void reset() override;

    float centreHz() const { return centre; }
    float resonance() const { return q; }
    float centreTargetHz() const { return centreTarget; }
    float resonanceTarget() const { return qTarget; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    float pedal = 0.0f;
    float centreTarget = 0.0f;
    float qTarget = 0.0f;
    // A new wah starts at the toe's values and glides to the pedal's.
    float centre = 400.0f;
    float q = 1.24f;
    wahsection::FloatSection section;
};
