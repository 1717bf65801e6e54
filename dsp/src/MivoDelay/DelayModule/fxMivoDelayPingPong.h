#pragma once

#include "MivoDelay/DelayModule/PedalDelayFrame.h"

// The delay pedal's ping-pong engine: the right line runs at half the left
// line's time and each line feeds back the other's echoes, so a repeat
// bounces from side to side. A mono call feeds both lines from its one input
// and outputs the mean of their echoes.
class fxMivoDelayPingPong : public PedalDelayFrame
{
public:
    fxMivoDelayPingPong();
    void onBpmChanged() override;

    // View for tests: the right line's set time in samples.
    float rightTargetDelay() const { return rightTarget(); }

protected:
    // Keeps the write positions: only a resized line restarts.
    void prepareForRate() override;
    void runDelayLoops(int lines, const float* const* in, float* const* echoes, int n) override;

private:
    float rightTarget() const { return 0.5f * target; }
};
