#pragma once

#include "Filters/FiltBiquad.h"
#include "mivoAmp/PreampFrame.h"

// "mivo.basspreamp": a four-band EQ that always runs ahead of the gain knob,
// a bright peak, four stage settings, and a blend of the clean input.
class mivoPreampBass : public PreampFrame
{
public:
    // Parameter indices, in table order.
    enum Parameter
    {
        LowShelf,
        LowMid,
        HighMid,
        HighShelf,
        TubeA,
        TubeB,
        Stages,
        Bright,
        Gain,
        Level,
        Bias,
        CleanBlend,
        Count
    };

    mivoPreampBass();
    ~mivoPreampBass() override = default;

    void reset() override;
    void prepareForRate() override;
    bool pairsChannels() const override { return true; }

protected:
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    void processChannelPair(FxBase& right, float* inL, float* inR, float* outL, float* outR, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    FiltBiquad lowShelf, lowMid, highMid, highShelf, brightPeak;
    bool bright = false;
    float cleanBlend = 0.0f;
};
