#pragma once

#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"

// The frame of the stereo program equalisers modelled on the Pultec: per
// channel a low boost shelf and a low cut shelf on one selectable low
// frequency, a peaking boost at a selectable frequency with a bandwidth
// control and a high cut shelf at a selectable attenuation frequency. One
// instance serves both channels; with the link on the right channel follows
// the left. The models differ only in three laws (ManleyLaws).
//
// Discrete knobs carry their entry's index x 0.001.
struct ManleyLaws
{
    float lowBoostSlope; // slope argument of the low boost shelf (slope4)
    float highCutSlope;  // slope argument of the high cut shelf
    // High boost peak: gain 20 b (gainPerWidth w + gainAtNoWidth) dB and
    // Q = qPerWidth w + qAtNoWidth (b the boost, w the bandwidth knob).
    double gainPerWidth;
    double gainAtNoWidth;
    double qPerWidth;
    double qAtNoWidth;
};

class ManleyPultecFrame : public FxBase
{
public:
    enum Knob
    {
        LeftLowBoost = 0,
        LeftLowFrequency = 1,
        LeftLowCut = 2,
        LeftBandwidth = 3,
        LeftHighBoost = 4,
        LeftHighBoostFrequency = 5,
        LeftHighCut = 6,
        LeftCutFrequency = 7,
        Link = 8,
        RightLowBoost = 9,
        RightLowFrequency = 10,
        RightLowCut = 11,
        RightBandwidth = 12,
        RightHighBoost = 13,
        RightHighBoostFrequency = 14,
        RightHighCut = 15,
        RightCutFrequency = 16,
        KnobCount = 17,
    };
    // Knob i of the left channel is knob i + kRightOffset of the right.
    static constexpr int kRightOffset = 9;

    enum Section
    {
        LowBoostShelf = 0,
        LowCutShelf = 1,
        HighBoostPeak = 2,
        HighCutShelf = 3,
        SectionCount = 4,
    };

    // With the link on (its value above 0.5) a knob of one channel is also
    // set on the other.
    void setParameter(int index, float value) override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void reset() override;
    // Channel 0 through the left sections; channel 1, when the block has it, through the right ones.
    void process(const ProcessParam& param) override;
    void process(float**, float**, int) override {}

    // Selected frequencies in Hz of channel 0 (left) or 1 (right).
    float lowHz(int channel) const { return channels[channel].lowHz; }
    float highBoostHz(int channel) const { return channels[channel].highBoostHz; }
    float cutHz(int channel) const { return channels[channel].cutHz; }
    BiquadCoeffs sectionCoeffs(int channel, Section s) const { return channels[channel].sections[s].coeffs(); }

    // The entry of a discrete knob value: k when x < 0.0005 + 0.001 k, else the last.
    static float lowFrequencyOf(float x);
    static float highBoostFrequencyOf(float x);
    static float cutFrequencyOf(float x);

protected:
    explicit ManleyPultecFrame(const ManleyLaws& laws);

    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    struct Channel
    {
        FiltBiquad sections[SectionCount];
        float lowHz = 0.0f;
        float highBoostHz = 0.0f;
        float cutHz = 0.0f;
    };

    bool linked() { return getParameter(Link) > 0.5f; }
    void designLowShelves(Channel& ch, int base);
    void designPeak(Channel& ch, int base);
    void designHighCut(Channel& ch, int base);

    const ManleyLaws laws;
    Channel channels[2];
};
