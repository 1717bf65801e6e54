/*
 * Drives one PedalReverbVoice from four knobs, holding the settings that depend on more than one
 * of them. Size and Type both feed the room size, which is interpolated between the loaded row's
 * limits, so either may arrive first. A rate change rescales the tap delays, and audio passes
 * through the voice with the current mix inside the base class's fade.
 */
#include "ORBA/Reverb/Freeverb/FxDigitalReverb.h"

#include "Common/Reverb/Freeverb/PedalReverbRooms.h"
#include "Core/LibCommon.h"

namespace
{
constexpr ParameterRow kDigitalReverbParameters[FxDigitalReverb::Count] = {
    {nullptr, 0.3f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.3f, law::tenths()},
    {nullptr, 0.41f, law::custom()},
};
} // namespace

const PedalReverbRow FxDigitalReverb::kTypeRows[4] = {pedalrooms::kRoom, pedalrooms::kChamber, pedalrooms::kHall,
                                                      pedalrooms::kPlate};

FxDigitalReverb::FxDigitalReverb() : FxBase(kDigitalReverbParameters, Count)
{
    valueTextFollowsRows = true;
    start();
}

// At 48000 Hz tap 0 gives 149 * 48000 / 44100 = 162.18, truncated to 162; changing the precision
// of either step could move a tap by one sample.
int FxDigitalReverb::tapDelayAt(int k, float rate)
{
    const float product = static_cast<float>(kTapDelays44k[k]) * rate;
    return static_cast<int>(static_cast<double>(product) / 44100.0);
}

void FxDigitalReverb::prepareForRate()
{
    wet.setSampleRate(LibCommon::sampleRate);
    int taps[EarlyReflectionNetwork::kTaps];
    for (int k = 0; k < EarlyReflectionNetwork::kTaps; ++k)
        taps[k] = tapDelayAt(k, LibCommon::sampleRate);
    wet.setTapDelays(taps);
}

void FxDigitalReverb::applySize()
{
    roomGiven = roomLow + (roomHigh - roomLow) * size;
    wet.setRoomSize(roomGiven);
}

void FxDigitalReverb::applyParameter(int index, float x)
{
    switch (index)
    {
    case Mix: mix = x; break;
    case Tone: wet.setToneCorner(7500.0f * x + 500.0f); break;
    case Size:
        size = x;
        applySize();
        break;
    case Type:
    {
        // The default 0.41 becomes 4, so row 1, the chamber. A value outside 3 to 6 is still
        // recorded in givenType, so typeIndex() and typeInForce() can differ.
        givenType = static_cast<int>(10.0f * x);
        const int row = givenType - kFirstTypeIndex;
        if (row < 0 || row >= 4)
            break; // the type in force stays
        const PedalReverbRow& r = kTypeRows[row];
        roomLow = r.roomLow;
        roomHigh = r.roomHigh;
        roomGiven = roomLow + (roomHigh - roomLow) * size;
        wet.applyRow(r, roomGiven, r.damp);
        loadedType = givenType;
        break;
    }
    default: break;
    }
}

std::wstring FxDigitalReverb::customText(int, float value)
{
    static constexpr NameBelow kNames[] = {{0.4f, L"ROOM"}, {0.5f, L"CHAMBER"}, {0.6f, L"HALL"}, {0.0f, L"PLATE"}};
    return nameBelow(value, kNames);
}

IFxCommon::TypeAndValueList FxDigitalReverb::getParameterTypeAndValueList(int index)
{
    // The listed values sit mid-slot, so the truncation in applyParameter() lands on the intended
    // type: 0.35 gives 3.5 and then 3.
    if (index == Type)
        return {1, {0.35f, 0.45f, 0.55f, 0.65f}};
    return FxBase::getParameterTypeAndValueList(index);
}

void FxDigitalReverb::reset()
{
    wet.resetReflections();
    wet.resetRoomLines();
    // An ordinary reset stops here; the whole voice is reset only if the recovery count has moved
    // since the last look.
    if (recoveredBlocks() != recoveriesSeen)
    {
        recoveriesSeen = recoveredBlocks();
        wet.reset();
    }
}

void FxDigitalReverb::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int channels) {
        wet.process(param.ppInputs, param.ppOutputs, channels, param.iSamples, mix, 1.0f);
    });
}
