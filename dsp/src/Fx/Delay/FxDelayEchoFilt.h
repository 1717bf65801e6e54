#pragma once

#include "Filters/FiltBiquad.h"
#include "Fx/Delay/FirstGenerationDelayFrame.h"

#include <vector>

// "DelayEchoFilt": an uninterpolated delay of 100 ms to 1 s whose whole
// output runs through a band-pass swept by a slow half-sine, one step per
// host block. Output: bandpass(dry + level x echoes) + dry.
class FxDelayEchoFilt : public FirstGenerationDelayFrame
{
public:
    enum Parameter
    {
        Time,
        Feedback,
        Level,
        Filter,
        Sync, // on at 0.5 and below
        Count
    };

    FxDelayEchoFilt();

    // Views for tests.
    int sweepLength() const { return static_cast<int>(sweep.size()); }
    int sweepPosition() const { return position; }

protected:
    float freeDelay(float x) const override;
    void startBlock() override;
    void filterOutput(float* out, int n) override { bandPass.process(out, out, n); }
    void prepareMember() override;
    void clearBrokenStates() override;
    void applyParameter(int index, float value) override;

private:
    FiltBiquad bandPass;
    std::vector<float> sweep; // one half-sine, a value per block
    int position = 0;
    float top = 3600.0f;
};
