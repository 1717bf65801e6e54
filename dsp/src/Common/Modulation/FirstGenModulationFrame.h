#pragma once

#include "Core/FxBase.h"

// The frame of the first-generation modulation effects: the table-driven
// base plus the two ways the family is driven. A stereo member (one instance
// for both channels) processes channel 0 always and channel 1 only when the
// block has exactly two; a mono member keeps one instance per channel and
// runs processChannel.
class FirstGenModulationFrame : public FxBase
{
public:
    enum class Channels
    {
        PerChannel,
        Pair,
    };

    void capability(FxCapability& cap) override;
    void process(const ProcessParam& param) override;
    using FxBase::process;

    // Centre of the swept delays: 2.1 ms at the running rate, in samples.
    static float centreDelay();
    // Swing of a depth knob: up to 2 ms either side of the centre, in samples.
    static float sweepSwing(float knob);

protected:
    FirstGenModulationFrame(const ParameterRow* table, int count, Channels channels);

    // One block of a stereo member: channel 0, and channel 1 when `stereo`.
    virtual void processPair(float* const* in, float* const* out, int n, bool stereo);

private:
    Channels channels;
};
