#pragma once

#include "Common/Reverb/Freeverb/PedalReverbVoice.h"
#include "Core/FxBase.h"

// The acoustic reverbs of both generations: early reflections in front of the
// comb and all-pass room, voiced by three regions of the room knob, with an
// output level. The generations differ only in the text of a given level.
class AcousticReverbFrame : public FxBase
{
public:
    enum Parameter
    {
        Level = 0,
        Room = 1,
        Tone = 2,
        Count = 3
    };

    // One region of the room knob: where it starts, its sweep and its row.
    struct Region
    {
        double start;
        double tScale; // t = (knob - start) x tScale
        float dampFrom, dampTo;
        PedalReverbRow row;
    };
    static const Region kRegions[3];
    // The region the room knob picks, and t within it.
    static int regionOf(double knob);
    static float placeInRegion(double knob);

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    // Clears the reflection line only: the room's tail survives a power cycle.
    void reset() override;

    const PedalReverbVoice& voice() const { return wet; }
    float outputLevel() const { return level; }

protected:
    explicit AcousticReverbFrame(bool valueTextsFromRows);

    void prepareForRate() override;
    void applyParameter(int index, float value) override;

private:
    PedalReverbVoice wet;
    float level = 0.0f;
    int recoveriesSeen = 0;
};
