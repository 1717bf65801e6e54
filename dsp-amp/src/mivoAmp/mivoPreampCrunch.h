#pragma once

#include "Filters/FiltBiquad.h"
#include "mivoAmp/PreampFrame.h"

// "mivo.crunchpreamp": two gain knobs (normal and treble channels, mixed
// half and half), a switchable high-pass ahead of them, and a diode clipper
// that can take the place of the second triode; the gains glide slowly.
class mivoPreampCrunch : public PreampFrame
{
public:
    // Parameter indices, in table order.
    enum Parameter
    {
        HighPassOn,
        HighPassHz,
        Unused2,
        TrebleGain,
        NormalGain,
        TubeA,
        TubeB,
        Stages,
        Level,
        Unused9,
        DiodeOn,
        DiodeDrive,
        Bias,
        DepthOn,
        Depth,
        MidScoopOn,
        MidScoop,
        Count
    };

    mivoPreampCrunch();
    ~mivoPreampCrunch() override = default;

    void reset() override;
    void prepareForRate() override;
    bool pairsChannels() const override { return true; }

    float diodePreGain() const { return diodeGain; }
    bool diodeOn() const { return diode; }

protected:
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    void processChannelPair(FxBase& right, float* inL, float* inR, float* outL, float* outR, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    void secondStage(float* w, int m);

    GainKnob trebleKnob;
    AutoBuffer trebleOut;
    AudioNonLinearCurve diodeCurve;
    FiltBiquad highPass, fixedLowShelf, depthShelf, midScoop;
    float diodeGain = 1.0f;
    bool highPassOn = false, diode = false, depthOn = false, scoopOn = false;
};
