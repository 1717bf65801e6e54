/*
 * Connects the four knobs to a PedalReverbVoice, which does all the audio work. applyParameter
 * keeps the size knob and the room range of the current voicing side by side, because the room
 * size depends on both. Each process call passes the stored level along with the buffers.
 */
#include "Fx/Reverb/Freeverb/FxFreeverb.h"

#include "Common/Reverb/Freeverb/PedalReverbRooms.h"
#include "Core/LibCommon.h"

namespace
{
constexpr ParameterRow kFreeverbParameters[FxFreeverb::Count] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::custom()},
};
// Sample counts at every rate.
constexpr int kFreeverbTapDelays[EarlyReflectionNetwork::kTaps] = {149, 517, 471, 142, 43, 104};

// The voicing of type index 3..7; 5 has none.
const PedalReverbRow* voicingFor(int type)
{
    switch (type)
    {
    case 3: return &pedalrooms::kPlate;
    case 4: return &pedalrooms::kHall;
    case 6: return &pedalrooms::kChamber;
    case 7: return &pedalrooms::kRoom;
    default: return nullptr;
    }
}
} // namespace

FxFreeverb::FxFreeverb() : FxBase(kFreeverbParameters, Count)
{
    valueTextFollowsRows = true;
    wet.setTapDelays(kFreeverbTapDelays);
    start();
}

void FxFreeverb::prepareForRate()
{
    wet.setSampleRate(LibCommon::sampleRate);
}

void FxFreeverb::applyParameter(int index, float x)
{
    switch (index)
    {
    case Level: level = x; break;
    case Tone:
        // Spans 500 to 8000 Hz; the default 0.5 gives 4250 Hz.
        corner = 7500.0f * x + 500.0f;
        wet.setToneCorner(corner);
        break;
    case Size:
        // The raw knob is kept so that a later type change can place it in the new voicing's
        // range. Before any voicing is applied both limits are 0, and so is the result.
        size = x;
        roomGiven = roomLow + (roomHigh - roomLow) * size;
        wet.setRoomSize(roomGiven);
        break;
    case Type:
        // A type without a voicing keeps the one in force.
        if (const PedalReverbRow* r = voicingFor(static_cast<int>(10.0f * x)))
        {
            roomLow = r->roomLow;
            roomHigh = r->roomHigh;
            roomGiven = roomLow + (roomHigh - roomLow) * size;
            wet.applyRow(*r, roomGiven, r->damp);
        }
        break;
    default: break;
    }
}

const wchar_t* FxFreeverb::typeName(float value)
{
    // The float 0.41 lies slightly below the double 0.41, so it still reads HALL; a comparison in
    // float would call it CHAM.
    const double v = value;
    if (v < 0.31)
        return L"PLATE";
    if (v < 0.41)
        return L"HALL";
    return v < 0.61 ? L"CHAM" : L"ROOM";
}

std::wstring FxFreeverb::customText(int, float value)
{
    return typeName(value);
}

void FxFreeverb::reset()
{
    wet.resetReflections();
    // After a block that was not finite, every recursive state may hold the bad sample.
    if (recoveredBlocks() != recoveriesSeen)
    {
        // Remembering the count makes the full clear happen once per recovery, not on every later
        // reset.
        recoveriesSeen = recoveredBlocks();
        wet.reset();
    }
}

void FxFreeverb::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int channels) {
        wet.process(param.ppInputs, param.ppOutputs, channels, param.iSamples, level, 1.0f);
    });
}
