/*
 * Turns the knobs of a three-head echo into head times and display texts. The sync switch picks
 * one of two time laws: a straight line in milliseconds per head, or three note values spread from
 * the time knob and converted at the tempo. In the note case headTimes() also stores those note
 * values, and the texts of the stored head readouts use them, so they follow the time knob only
 * once headTimes() has run again.
 */
#include "Common/ThreeHeadEchoFrame.h"

#include "Common/MeterData.h"
#include "Common/SignedDecibelText.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"

namespace
{
// Defaults: 0 dB in and out, centred, all three heads, flat, milliseconds,
// feedback and echo level 0.5, time 0.75.
constexpr ParameterRow kThreeHeadEchoFrameKnobs[14] = {
    {nullptr, 0.5f, law::custom()},   {nullptr, 0.5f, law::custom()},  {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.006f, law::custom()}, {nullptr, 0.5f, law::custom()},  {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},   {nullptr, 1.0f, law::custom()},  {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},   {nullptr, 0.5f, law::custom()},  {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},   {nullptr, 0.75f, law::tenths()},
};

// The levels first, then the tone, the switch and the times.
constexpr int kThreeHeadEchoFrameOrder[14] = {0, 6, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13};

constexpr double kThreeHeadEchoFrameHeadOffsetMs[ThreeHeadEchoFrame::kHeads] = {69.0, 131.0, 189.0};
} // namespace

// Only the address of the slopes is kept, so the array must outlive the frame.
ThreeHeadEchoFrame::ThreeHeadEchoFrame(const double (&headSlopeMs)[kHeads])
    : FxBase(kThreeHeadEchoFrameKnobs, kKnobCount), slopes(headSlopeMs)
{
    static_assert(sizeof kThreeHeadEchoFrameKnobs / sizeof kThreeHeadEchoFrameKnobs[0] == kKnobCount,
                  "one row per knob");
    valueTextFollowsRows = true;
    setApplicationOrder(kThreeHeadEchoFrameOrder);
}

void ThreeHeadEchoFrame::headTimes(float (&samples)[kHeads])
{
    const float x = value(kTimeKnob);
    if (freeTime())
    {
        const double rate = LibCommon::sampleRate;
        // Computed in double and narrowed at the end: with the time knob at 0, head 1 at 44100 Hz
        // gives 69 x 0.001 x 44100 = 3042.9 samples, fraction kept.
        for (int k = 0; k < kHeads; ++k)
            samples[k] = static_cast<float>((slopes[k] * x + kThreeHeadEchoFrameHeadOffsetMs[k]) * 0.001 * rate);
        return;
    }
    threehead::noteKnobs(x, notes);
    for (int k = 0; k < kHeads; ++k)
        samples[k] = divisions.getBPMTime(notes[k], bpm()) * LibCommon::sampleRate;
}

std::wstring ThreeHeadEchoFrame::headTimeText(int head, float x)
{
    if (!freeTime())
        return divisions.getBPMName(x);
    return wstringWithFormat(L"%1.0f", slopes[head] * x + kThreeHeadEchoFrameHeadOffsetMs[head]);
}

std::wstring ThreeHeadEchoFrame::customText(int index, float x)
{
    switch (index)
    {
    case kInputKnob:
    // Spans -15 to +15 dB, with 0.5 at "+0.00dB".
    case kOutputKnob: return signedDecibelText(30.0f * x - 15.0f);
    case kBalanceKnob: return threehead::balanceText(x);
    // Modes count from 0 inside and from 1 on display: the default 0.006 is mode 6, shown as
    // "Mode: 7", with all three heads on.
    case kModeKnob: return wstringWithFormat(L"Mode: %d", threehead::modeOf(x) + 1);
    case kBassKnob:
    case kTrebleKnob: return shelfDecibelText(24.0f * x - 12.0f);
    case kSyncKnob: return x > 0.5f ? L"OFF" : L"ON";
    default:
        if (index >= kFirstHeadKnob && index <= kLastHeadKnob)
        {
            // The stored readouts show the heads' own times, whatever was stored there.
            const int head = index - kFirstHeadKnob;
            // In free time the stored value x is ignored in favour of the time knob; in note mode
            // the cached note is named.
            return freeTime() ? headTimeText(head, value(kTimeKnob)) : divisions.getBPMName(notes[head]);
        }
        return {};
    }
}

std::wstring ThreeHeadEchoFrame::getParameterText(int index, float x)
{
    // Here x is taken as a position of the time knob and put through the head's own law: in free
    // time, 0 for head 1 reads "69".
    if (index >= kFirstHeadKnob && index <= kLastHeadKnob)
        return headTimeText(index - kFirstHeadKnob, x);
    return FxBase::getParameterText(index, x);
}

IFxCommon::TypeAndValueList ThreeHeadEchoFrame::getParameterTypeAndValueList(int index)
{
    // The seven values match the steps modeOf() decodes, 0.001 apart: 0.004 becomes mode 4.
    if (index == kModeKnob)
        return {1, {0.0f, 0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.006f}};
    return {index == kSyncKnob ? 1 : 0, {0.0f, 1.0f}};
}

bool ThreeHeadEchoFrame::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    // For another id the && stops early, so the call returns false and leaves the buffer
    // untouched.
    return dataId == kMeterId && writeMeterData(clampReading(meter.readingDb(), -20.0f, 3.0f), buffer, bufferSize);
}

int ThreeHeadEchoFrame::realtimeDataSize(int dataId)
{
    return dataId == kMeterId ? kMeterDataBytes : 0;
}
