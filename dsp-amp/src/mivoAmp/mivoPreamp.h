#pragma once

#include "Filters/FiltBiquad.h"
#include "mivoAmp/PreampBrightShelves.h"
#include "mivoAmp/PreampFrame.h"

// "mivo.preamp": the configurable tube preamp. Switchable three-band EQs
// before and after the core, a bright shelf after the gain knob, and an
// adjustable low cut and fourth-order high cut around the tube curves.
class mivoPreamp : public PreampFrame
{
public:
    // Parameter indices, in table order.
    enum Parameter
    {
        PreLowOn,
        PreLowGain,
        PreMidOn,
        PreMidGain,
        PreHighOn,
        PreHighGain,
        Unused6,
        Unused7,
        Bias,
        Bright,
        Unused10,
        TubeA,
        TubeB,
        Gain,
        Stages,
        Level,
        LowCut,
        HighCut,
        PostLowOn,
        PostLowGain,
        PostMidOn,
        PostMidGain,
        PostHighOn,
        PostHighGain,
        Count
    };

    mivoPreamp();
    ~mivoPreamp() override = default;

    void reset() override;
    void prepareForRate() override;
    bool pairsChannels() const override { return true; }

    float highCutHz() const { return highCut; }
    bool bandEnabled(int band) const { return enabled[band]; }
    bool brightOn() const { return bright; }

protected:
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    void processChannelPair(FxBase& right, float* inL, float* inR, float* outL, float* outR, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    // The EQ bands of each cascade, switched-off ones left out (null).
    struct Bands
    {
        FiltBiquad* pre[3];
        FiltBiquad* post[3];
    };
    Bands liveBands();

    FiltBiquad preLow, preMid, preHigh;
    FiltBiquad postLow, postMid, postHigh;
    FiltBiquad lp1, lp2;
    PreampBrightShelves brightShelves;
    // Pre-EQ low, mid, high, then post-EQ low, mid, high.
    bool enabled[6] = {false, false, false, false, false, false};
    bool bright = false;
    float highCut = 0.0f;
};
