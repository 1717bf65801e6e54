#pragma once

#include "Common/Reverb/Freeverb/PedalReverbVoice.h"
#include "Core/FxBase.h"

// The second-generation digital reverb: four room types ("ROOM" to "PLATE")
// around early reflections whose taps follow the rate and the comb and
// all-pass room; the mixed wet signal is added to the dry one at unity.
class FxDigitalReverb : public FxBase
{
public:
    enum Parameter
    {
        Mix = 0,
        Tone = 1,
        Size = 2,
        Type = 3,
        Count = 4
    };

    // The tap delays in samples at 44100 Hz.
    static constexpr int kTapDelays44k[EarlyReflectionNetwork::kTaps] = {149, 517, 471, 142, 43, 104};
    // Type rows for type indices 3 ("ROOM") to 6 ("PLATE").
    static constexpr int kFirstTypeIndex = 3;
    static const PedalReverbRow kTypeRows[4];

    // A tap delay at a rate: the product in single precision, divided in double, truncated.
    static int tapDelayAt(int k, float rate);

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    // Silences the reflections and the room's tail.
    void reset() override;

    const PedalReverbVoice& voice() const { return wet; }
    // The type index in force (-1 before any row was loaded) and the last one given.
    int typeInForce() const { return loadedType; }
    int typeIndex() const { return givenType; }
    float roomSizeGiven() const { return roomGiven; }

    FxDigitalReverb();

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    void applySize();

    PedalReverbVoice wet;
    float mix = 0.0f;
    float size = 0.0f;
    float roomLow = 0.0f, roomHigh = 0.0f;
    float roomGiven = 0.0f;
    int givenType = 0;
    int loadedType = -1;
    int recoveriesSeen = 0;
};
