#pragma once

#include "Common/ReverseReadout.h"
#include "MivoDelay/DelayModule/PedalDelayFrame.h"

// The delay pedal's reverse engine: each line is written as the standard
// engine's but read backwards in stretches of half the delay, each new
// stretch cross-faded in over the fade ramp. The reversed echoes feed back,
// so the repeats alternate between backward and forward.
class fxMivoDelayReverse : public PedalDelayFrame
{
public:
    fxMivoDelayReverse();

    // View for tests.
    const ReverseReadout& readout(int channel) const { return readers[channel]; }

protected:
    // The ramp has been rebuilt for the rate: a running fade ends, and each
    // reader starts again with its writer.
    void prepareForRate() override;
    void runDelayLoop(Channel& ch, const float* in, float* echoes, int n) override;
    // 0.1 to 1 s.
    float timeModeSeconds(float x) const override { return 0.9f * x + 0.1f; }

private:
    ReverseReadout readers[2];
};
