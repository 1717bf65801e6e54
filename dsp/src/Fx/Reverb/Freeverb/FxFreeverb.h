#pragma once

#include "Common/Reverb/Freeverb/PedalReverbVoice.h"
#include "Core/FxBase.h"

// The first-generation general reverb: early reflections from fixed sample
// taps in front of the comb and all-pass room, four voicings ("PLATE",
// "HALL", "CHAM", "ROOM") picked by the type knob, a tone low-pass, and the
// dry signal added back at unity after the level.
class FxFreeverb : public FxBase
{
public:
    enum Parameter
    {
        Level = 0,
        Tone = 1,
        Size = 2,
        Type = 3,
        Count = 4
    };

    FxFreeverb();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    // Clears the reflection line only: the room's tail survives a power cycle.
    void reset() override;

    // The text a type value shows (compared in double).
    static const wchar_t* typeName(float value);

    const PedalReverbVoice& voice() const { return wet; }
    float outputLevel() const { return level; }
    float toneCornerHz() const { return corner; }
    // The room size last given to the room model.
    float roomSizeGiven() const { return roomGiven; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    PedalReverbVoice wet;
    float level = 0.0f;
    float corner = 0.0f;
    float size = 0.0f;
    float roomLow = 0.0f, roomHigh = 0.0f;
    float roomGiven = 0.0f;
    int recoveriesSeen = 0;
};
