#pragma once

#include "Common/Modulation/FirstGenModulationFrame.h"
#include "Fx/Modulation/RotorModel.h"

// Rotary speaker: the rotor's two Doppler taps mixed with the dry signal.
// Parameters 2 and 3 are kept and shown only.
class FxLeslie : public FirstGenModulationFrame
{
public:
    enum Parameter
    {
        Speed,
        Mix,
        Depth,
        Tone,
        Count
    };

    FxLeslie();
    void reset() override { rotor.reset(); }

    const RotorModel& rotorModel() const { return rotor; }
    float speedHz() const { return speed; }

protected:
    void prepareForRate() override { rotor.prepareForRate(); }
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;

private:
    RotorModel rotor;
    float speed = 0.0f;
    float mix = 0.0f;
};
