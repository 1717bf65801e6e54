#pragma once

#include "Core/FxBase.h"
#include "Delay/DelayLine.h"

// The frame of the mixers that bring paths A and B back together, each path
// with a level, a pan and a delay of up to 3 ms. The models differ in the
// level law and its text and in how the paths meet in the outputs. With only
// two buffers (the engine's) path B is read from path A's buffers, with path
// B's own level, pan and delay.
class TwoPathMixerFrame : public FxBase
{
public:
    enum Parameter
    {
        LevelA = 0,
        PanA = 1,
        DelayA = 2,
        LevelB = 3,
        PanB = 4,
        DelayB = 5,
        Count = 6
    };

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    void process(float**, float**, int) override {}
    void reset() override;

    // The shared level law in dB: -100.1 at 0, about -6.03 at 0.76, about +6 at 1.
    static float levelDb(float x);
    // The delay of a knob value in whole samples at the running rate.
    static int delaySamples(float x);
    // The pan text: "0" near the centre, else "%dL" or "%dR".
    static std::wstring panText(float x);

protected:
    TwoPathMixerFrame();

    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

    // The model's linear gain and level text for a knob value.
    virtual float gainFor(float x) const = 0;
    virtual std::wstring levelText(float x) const = 0;
    // One sample's outputs from the delayed pairs (a[1], b[1] unused in mono).
    virtual void mix(const float* a, const float* b, int channels, float& left, float& right) const = 0;
    // Whether mono still writes a second output.
    virtual bool alwaysStereo() const = 0;

    float gain[2] = {0.0f, 0.0f};
    float pan[2] = {0.5f, 0.5f};

private:
    static constexpr int kRingSamples = 10000;

    int delay[2] = {0, 0};
    DelayLine rings[2][2]; // [path][channel]
};
