#pragma once

#include "mivoAmp/PowerampFrame.h"

// "mivo.bluespoweramp": split-load or push-pull with a linear master, a
// Tweed mid peak and a bright shelf before the tubes, a stage balance between
// drive and level, and sag and high-cut shelves after the peaks.
class mivoPowerampBlues : public PowerampFrame
{
public:
    // Parameter indices, in table order.
    enum Parameter
    {
        Topology,
        PowerTube,
        DriverTube,
        Bias,
        Master,
        Drive,
        PresenceMode,
        Tweed,
        BrightShift,
        Bright,
        Depth,
        HighCut,
        StageBalance,
        SagVoicing,
        Count
    };

    mivoPowerampBlues();
    ~mivoPowerampBlues() override = default;

    void reset() override;
    void prepareForRate() override;

    float brightShiftHz() const { return brightShift; }

protected:
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;
    void toneBeforeTubes(float* out, int n) override;
    void toneBeforeTubesPair(PowerampFrame& right, float* outL, float* outR, int n) override;
    void toneAfterPeaks(float* out, int n) override;

private:
    FiltBiquad tweedPeak, brightShelf, highCutShelf, sagLowShelf, sagHighShelf;
    float brightShift = 0.0f;
    bool tweed = false;
};
