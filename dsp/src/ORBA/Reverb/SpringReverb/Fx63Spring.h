#pragma once

#include "Core/FxBase.h"
#include "ORBA/Reverb/SpringReverb/springrevb.h"

// The second-generation '63 spring pedal: one spring tank voiced with three
// knobs, fed with the block as it comes (two channels summed to mono, the
// spring added to each channel's own dry signal).
class Fx63Spring : public FxBase
{
public:
    enum Parameter
    {
        Depth = 0,
        Mix = 1,
        Tone = 2,
        Count = 3
    };

    Fx63Spring();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    // Empties the tank's line and tail; the loop's filters and sections
    // carry on (and are cleared only when a non-finite sample broke them).
    void reset() override;

    const springrevb& tank() const { return spring; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;

private:
    springrevb spring;
};
