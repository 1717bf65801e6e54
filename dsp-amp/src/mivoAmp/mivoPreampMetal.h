#pragma once

#include "Filters/FiltBiquad.h"
#include "mivoAmp/PreampFrame.h"

// "mivo.metalpreamp": four to six stages of drive behind a fixed scoop of
// the input, a mid and presence control before the tubes, two low-passes
// between them, and a post EQ with a sweepable mid; the gains glide slowly.
class mivoPreampMetal : public PreampFrame
{
public:
    // Parameter indices, in table order.
    enum Parameter
    {
        TubeA,
        TubeB,
        Gain,
        Mid,
        Presence,
        Stages,
        Level,
        Bias,
        LowShelf,
        PostMidGain,
        PostMidHz,
        HighShelf,
        Count
    };

    mivoPreampMetal();
    ~mivoPreampMetal() override = default;

    void reset() override;
    void prepareForRate() override;
    bool pairsChannels() const override { return true; }

    float postMidHz() const { return postMidFrequency; }

protected:
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    void processChannelPair(FxBase& right, float* inL, float* inR, float* outL, float* outR, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    FiltBiquad fixedLow, fixedMid, fixedHigh, fixedBright, lowPassA, lowPassB;
    FiltBiquad mid, presence, lowShelf, postMid, highShelf;
    float postMidFrequency = 750.0f;
};
