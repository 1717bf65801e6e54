#pragma once

#include "Filters/FiltBiquad.h"
#include "mivoAmp/PreampBrightShelves.h"
#include "mivoAmp/PreampFrame.h"

// "mivo.glassypreamp": a clean voicing whose volume knob trades drive into
// the first triode for level out of the second, with a bright switch that
// acts before and after the gain knob.
class mivoPreampGlassy : public PreampFrame
{
public:
    // Parameter indices, in table order.
    enum Parameter
    {
        Bright,
        BrightAmount,
        TubeA,
        TubeB,
        Gain,
        Stages,
        Volume,
        Bias,
        LowShelf,
        HighShelf,
        Unused10,
        Count
    };

    mivoPreampGlassy();
    ~mivoPreampGlassy() override = default;

    void reset() override;
    void prepareForRate() override;
    bool pairsChannels() const override { return true; }

    bool brightOn() const { return bright; }
    float brightAmountDb() const { return brightDb; }

protected:
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    void processChannelPair(FxBase& right, float* inL, float* inR, float* outL, float* outR, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    FiltBiquad brightAmount, lowShelf, highShelf;
    PreampBrightShelves brightShelves;
    bool bright = false;
    float brightDb = 0.0f;
};
