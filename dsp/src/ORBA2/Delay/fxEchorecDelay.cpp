/*
 * Sends each side's gained, high-passed, saturated and peak-boosted input to four recirculating
 * heads, sums the heads that are switched on, shapes that sum with two shelves and adds it to the
 * unprocessed input. Parameters arrive by two routes: setParameter stores a value and runs act for
 * the side, link and machine knobs, while applyParameter handles times, wobble and the head
 * choice. Both leave goals, feedbacks and delay targets in the Side structs, from which runSide
 * works. The shown array holds what the side knobs' texts print, which can differ from the stored
 * values.
 */
#include "ORBA2/Delay/fxEchorecDelay.h"
#include "Core/Glide.h"

#include "Common/MeterData.h"
#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "Core/UnitRange.h"
#include "Tables/Taper.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr ParameterRow kEchorecDelayKnobs[fxEchorecDelay::Count] = {
    {nullptr, 0.5f, law::custom()},   {nullptr, 0.65f, law::custom()}, {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},   {nullptr, 0.5f, law::custom()},  {nullptr, 0.65f, law::custom()},
    {nullptr, 0.5f, law::custom()},   {nullptr, 0.5f, law::custom()},  {nullptr, 0.5f, law::custom()},
    {nullptr, 0.65f, law::custom()},  {nullptr, 0.5f, law::custom()},  {nullptr, 0.5f, law::custom()},
    {nullptr, 0.0f, law::custom()},   {nullptr, 0.0f, law::custom()},  {nullptr, 1.0f, law::custom()},
    {nullptr, 0.0f, law::custom()},   {nullptr, 0.0f, law::custom()},  {nullptr, 1.0f, law::custom()},
    {nullptr, 0.5f, law::custom()},   {nullptr, 0.5f, law::custom()},  {nullptr, 0.001f, law::custom()},
    {nullptr, 0.003f, law::custom()},
};

// Link first, then the tempo switches, the side knobs, time, wobble, machine and heads.
constexpr int kEchorecDelayOrder[fxEchorecDelay::Count] = {14, 12, 13, 16, 17, 15, 0,  1,  2,  3,  4,
                                                           5,  6,  7,  8,  9,  10, 11, 18, 19, 20, 21};

// The four roles of a side's knobs (index % 4).
enum Role
{
    Gain,
    Repeats,
    Tone,
    Level
};
// A side knob's index splits into group and role: RightTone is 6, so 6 / 4 = 1 is the right side
// and 6 % 4 = 2 is Tone.
constexpr int kSideKnobs = 4;

constexpr const wchar_t* kLinkTexts[] = {L"LEFT (LINK OFF)", L"RIGHT (LINK OFF)", L"LINK ON"};
constexpr const wchar_t* kMachineTexts[] = {L"ECHO", L"REP", L"SWELL"};
constexpr const wchar_t* kTempoTexts[] = {L"BPM NOTE", L"BPM DOT", L"BPM TRIP"};
// Each name shows a head's number where it is heard: heads 1..4 at characters 0, 2, 4, 6.
constexpr const wchar_t* kCombinations[] = {
    L"1 - - -", L"- 2 - -", L"- - 3 -", L"- - - 4", L"1 2 - -", L"- 2 3 -", L"- - 3 4",
    L"1 - 3 -", L"- 2 - 4", L"1 - 3 4", L"1 2 3 -", L"- 2 3 4", L"1 - - 4", L"1 2 3 4",
};
// Has to match the rows of kCombinations: it bounds the lookups there, and a larger position means
// that all four heads are heard.
constexpr int kCombinationCount = 14;
// Note rows past the plain note: dotted two on, triplet one on.
constexpr int kTempoRowOffset[] = {0, 2, 1};

constexpr float kPeakFloor = 1e-5f;

// round(1000 x) of a value held to 0..1 first: a switch position.
int position(float x)
{
    // Rounding absorbs float error in the 0.001 steps, so 0.003 gives 3 even if the product lands
    // just under it. The result can reach 1000, so callers bound it before using it as an index.
    return static_cast<int>(std::lround(1000.0f * clampUnit(x)));
}

std::wstring tenths(float x)
{
    return wstringWithFormat(L"%1.1f", 10.0 * x);
}

// What a side knob's text shows of its value.
float shownNumber(int role, float v)
{
    return role == Tone ? 20.0f * v - 10.0f : 10.0f * v;
}
} // namespace

fxEchorecDelay::Side::Side()
{
    work.growTo(kMaxChunkSamples);
    saturator.setPreGain(0.5f);
    saturator.setPostGain(1.0f);
    saturator.setBias(0.0f);
    saturator.poly4SetCurve(0); // "12AX7"
    for (TapeDelayLine& head : heads)
        head.line.prepare(kDrumSamples);
}

fxEchorecDelay::fxEchorecDelay() : FxBase(kEchorecDelayKnobs, Count), meter(kPeakFloor, 1.0f, gainToDb(kPeakFloor))
{
    setApplicationOrder(kEchorecDelayOrder);
    start();
}

fxEchorecDelay::Machine fxEchorecDelay::machine() const
{
    return machineMode == 0 ? Machine::Echo : (machineMode == 1 ? Machine::Repeat : Machine::Swell);
}

float fxEchorecDelay::baseTimeMs(float x)
{
    // Two straight lines that meet at 300 ms: 0 gives 10, 0.25 gives 155, 0.75 gives 650 and 1
    // gives 1000. The lower half is less steep, so short times can be set more finely.
    return x <= 0.5f ? (x + x) * 290.0f + 10.0f : (x - 0.5f) * 2.0f * 700.0f + 300.0f;
}

void fxEchorecDelay::setParameter(int index, float x)
{
    FxBase::setParameter(index, x);
    if (index >= 0 && index < Count)
        act(index, value(index));
}

void fxEchorecDelay::act(int index, float x)
{
    if (index <= LinkedEchoLevel)
    {
        const int group = index / kSideKnobs; // 0 left, 1 right, 2 both
        applySideKnob(index, group == 2 ? 0 : group, group == 2 ? kSides - 1 : group, x);
        return;
    }
    switch (index)
    {
    case LeftSideSwitch:
    case RightSideSwitch:
    case LinkSwitch:
    {
        // Switching one of the three off does nothing by itself: the link mode changes when one is
        // switched on.
        if (!(x > 0.5f))
            return;
        link = index - LeftSideSwitch;
        for (int s = LeftSideSwitch; s <= LinkSwitch; ++s)
            if (s != index)
                keepValue(s, 0.0f);
        const int first = link == 2 ? LinkedInputGain : LeftInputGain;
        const int last = link == 2 ? LinkedEchoLevel : RightEchoLevel;
        // Re-applying the chosen set makes it the last to write the sides. Linked mode runs knobs
        // 8 to 11 on both sides; either single mode runs 0 to 7, which restores the left and right
        // values together.
        for (int k = first; k <= last; ++k)
            act(k, value(k));
        return;
    }
    case TimeModeSwitch: setParameter(TempoSync, x > 0.5f ? 0.0f : 1.0f); return;
    case MachineMode:
        machineMode = position(x);
        // Echo mode replaces the repeats value inside applySideKnob, so a new mode has to send the
        // three repeats knobs again. The linked one runs last and overwrites both sides' feedback.
        // Swell overrides the head choice, so that is recomputed too.
        act(LeftRepeats, value(LeftRepeats));
        act(RightRepeats, value(RightRepeats));
        act(LinkedRepeats, value(LinkedRepeats));
        applyHeadCombination();
        return;
    default: return;
    }
}

void fxEchorecDelay::applySideKnob(int index, int firstSide, int lastSide, float x)
{
    const int role = index % kSideKnobs;
    float shownValue = x;
    if (role == Repeats && machine() == Machine::Echo)
        shownValue = 0.0f; // single echoes
    for (int s = firstSide; s <= lastSide; ++s)
    {
        Side& side = sides[s];
        switch (role)
        {
        case Gain: side.gainGoal = 2.0f * audioTaper(x); break;
        case Repeats:
            for (TapeDelayLine& head : side.heads)
                head.feedback = taperGain(5, shownValue);
            break;
        case Tone: applyTone(side, x); break;
        default: side.levelGoal = 0.4f * x; break;
        }
    }
    // Kept apart from the stored value: in echo mode a repeats knob at 0.65 prints 0.0, and prints
    // 6.5 again once another mode re-applies it.
    shown[index] = shownValue;
}

void fxEchorecDelay::applyTone(Side& side, float x)
{
    // Remembered so that prepareForRate can redesign the shelves. They tilt in opposite directions
    // around 250 Hz: 0 is flat, 0.5 cuts the lows by 6 dB and lifts the highs by 6 dB.
    side.tone = x;
    side.lowShelf.setLS(-12.0f * x, 250.0f, 4.0f);
    side.highShelf.setHS(12.0f * x, 250.0f, 4.0f);
}

void fxEchorecDelay::applyParameter(int index, float x)
{
    switch (index)
    {
    case TempoMode:
        tempoMode = std::min(position(x), 2);
        applyBaseTime();
        break;
    case TempoSync:
    case Time: applyBaseTime(); break;
    case TapeWobble:
    {
        const float rate = LibCommon::sampleRate;
        // Seconds times the rate, so the range has to be recomputed for a new rate. At 0.5 and
        // 44100 Hz it is 1.1 to 2.3 ms, about 49 to 101 samples.
        const DelayJitter range{(0.0001f + 0.002f * x) * rate, (0.0003f + 0.004f * x) * rate};
        for (Side& side : sides)
        {
            side.jitter = range;
            for (TapeDelayLine& head : side.heads)
                head.line.setLargestJitter(range.high);
        }
        break;
    }
    case HeadCombination:
        combination = position(x);
        applyHeadCombination();
        break;
    default: break; // the rest act when set (see act)
    }
}

void fxEchorecDelay::applyBaseTime()
{
    const float x = value(Time);
    const float rate = LibCommon::sampleRate;
    if (value(TempoSync) > 0.5f)
    {
        // A note takes three rows: plain, triplet, dotted. At 0.4 the note step is 2, so the plain
        // row is 6, the triplet 7 and the dotted 8. The last note's triplet and dotted rows, 16
        // and 17, pass 15, so the fraction is held to 1.
        const int row = 3 * static_cast<int>(std::lround(5.0f * x)) + kTempoRowOffset[tempoMode];
        noteFraction = std::min(1.0f, static_cast<float>(row) / 15.0f);
        const float whole = divisions.getBPMTime(noteFraction, bpm()) * rate;
        for (Side& side : sides)
            for (int k = 0; k < kHeads; ++k)
                side.heads[k].line.setTarget(whole * static_cast<float>(k + 1) / 4.0f);
        return;
    }
    // Head k plays at k + 1 quarters of the base: 300 ms puts the heads at 75, 150, 225 and 300
    // ms.
    const double ms = baseTimeMs(x);
    for (Side& side : sides)
        for (int k = 0; k < kHeads; ++k)
            side.heads[k].line.setTarget(static_cast<float>(ms * (k + 1) / 4.0 * 0.001 * rate));
}

void fxEchorecDelay::applyHeadCombination()
{
    // This test also keeps the lookup below in range: combination can reach 1000, and the table is
    // read only when it is under 14. Head k is read at character 2k, so L"1 - 3 -" turns on heads
    // 0 and 2.
    const bool all = machine() == Machine::Swell || combination >= kCombinationCount;
    for (Side& side : sides)
        for (int k = 0; k < kHeads; ++k)
            side.heard[k] = all || kCombinations[combination][2 * k] != L'-';
}

std::wstring fxEchorecDelay::storedText(int index)
{
    const float x = getParameter(index);
    if (index <= RightEchoLevel)
    {
        const int role = index % kSideKnobs;
        // Asking for either side's knob prints both sides, so the left and right knobs of one role
        // have the same text.
        return wstringWithFormat(L"L %1.1f R %1.1f", static_cast<double>(shownNumber(role, shown[role])),
                                 static_cast<double>(shownNumber(role, shown[kSideKnobs + role])));
    }
    if (index <= LinkedEchoLevel)
        return wstringWithFormat(L"%1.1f (LINK)", static_cast<double>(shownNumber(index % kSideKnobs, shown[index])));
    switch (index)
    {
    case LeftSideSwitch:
    case RightSideSwitch:
    case LinkSwitch: return link >= 0 && link <= 2 ? kLinkTexts[link] : L"empty";
    case TempoMode: return kTempoTexts[tempoMode];
    case TempoSync: return x > 0.5f ? L"BPM MODE" : L"TIME MODE";
    case TimeModeSwitch: return x > 0.5f ? L"TIME MODE" : L"BPM MODE";
    case Time:
        if (value(TempoSync) > 0.5f)
            return divisions.getBPMName(noteFraction);
        return wstringWithFormat(L"%1.0f ms", static_cast<double>(baseTimeMs(value(Time))));
    case MachineMode: return kMachineTexts[static_cast<int>(machine())];
    case HeadCombination: return combination < kCombinationCount ? kCombinations[combination] : L"empty";
    default: return tenths(x);
    }
}

std::wstring fxEchorecDelay::getParameterText(int index)
{
    if (index < 0 || index >= Count)
        return L"empty";
    return storedText(index);
}

std::wstring fxEchorecDelay::getParameterText(int index, float x)
{
    // Formats a value that need not be the stored one, so it works from x and the index alone.
    // Knobs whose stored text depends on other state, such as Time, come out as plain tenths.
    switch (index)
    {
    case LeftSideSwitch:
    case RightSideSwitch:
    case LinkSwitch: return x > 0.5f ? kLinkTexts[index - LeftSideSwitch] : tenths(x);
    case TempoMode: return kTempoTexts[std::min(position(x), 2)];
    case TempoSync: return x > 0.5f ? L"BPM MODE" : L"TIME MODE";
    case TimeModeSwitch: return x > 0.5f ? L"TIME MODE" : L"BPM MODE";
    case MachineMode: return kMachineTexts[std::min(position(x), 2)];
    case HeadCombination:
    {
        const int c = position(x);
        return c < kCombinationCount ? kCombinations[c] : tenths(x);
    }
    default: return tenths(x);
    }
}

IFxCommon::TypeAndValueList fxEchorecDelay::getParameterTypeAndValueList(int index)
{
    switch (index)
    {
    case LeftSideSwitch:
    case RightSideSwitch:
    case LinkSwitch:
    case TempoSync:
    case TimeModeSwitch: return {1, {0.0f, 1.0f}};
    case TempoMode:
    case MachineMode: return {1, {0.0f, 0.001f, 0.002f}};
    case HeadCombination:
    {
        std::vector<float> values;
        for (int c = 0; c < kCombinationCount; ++c)
            values.push_back(0.001f * static_cast<float>(c));
        return {1, values};
    }
    default: return {0, {0.0f, 1.0f}};
    }
}

void fxEchorecDelay::prepareForRate()
{
    for (Side& side : sides)
    {
        for (TapeDelayLine& head : side.heads)
            head.path.designDrum();
        side.emphasis.setPK(6.0f, 3400.0f, 1.0f);
    }
    reset();
    // The tone each side last received, whichever knob gave it.
    for (Side& side : sides)
    {
        applyTone(side, side.tone);
        side.inputHighPass.setHPF(20.0f);
    }
    meter.setRate(LibCommon::sampleRate);
}

void fxEchorecDelay::resetDrums()
{
    for (Side& side : sides)
        for (TapeDelayLine& head : side.heads)
            head.resetTape();
}

void fxEchorecDelay::reset()
{
    meter.restart();
    resetDrums();
    for (Side& side : sides)
    {
        // The goals stay, so gain and level rise from zero towards them after a reset.
        side.gain = 0.0f;
        side.level = 0.0f;
        for (TapeDelayLine& head : side.heads)
            head.clearBrokenStates();
        clearBrokenStates(side.inputHighPass, side.lowShelf, side.highShelf, side.emphasis);
    }
}

void fxEchorecDelay::onBpmChanged()
{
    resetDrums();
    // The new targets have to be in place before jumpToTarget, or the heads would jump to the old
    // ones.
    applyBaseTime();
    for (Side& side : sides)
        for (TapeDelayLine& head : side.heads)
            head.line.jumpToTarget();
}

bool fxEchorecDelay::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    // Other ids return false before the buffer is touched. The reading is turned from decibels
    // back into a gain and held to 0..1.
    return dataId == kMeterId
           && writeMeterData(clampReading(dbToGain(meter.readingDb()), 0.0f, 1.0f), buffer, bufferSize);
}

int fxEchorecDelay::realtimeDataSize(int dataId)
{
    return dataId == kMeterId ? kMeterDataBytes : 0;
}

void fxEchorecDelay::runSide(Side& side, const float* in, float* out, int n)
{
    float* work = side.work.data;
    for (int i = 0; i < n; ++i)
    {
        side.gain = gliderule::InFloat::next(side.gain, side.gainGoal, 0.001f);
        work[i] = in[i] * side.gain;
    }
    side.inputHighPass.HPF_Process(work, work, n);
    side.saturator.poly4BiasProcess(work, work, n);
    side.emphasis.process(work, work, n);
    for (int i = 0; i < n; ++i)
    {
        float sum = 0.0f;
        for (int k = 0; k < kHeads; ++k)
        {
            // Unheard heads tick as well, so their drums keep recording and a head switched on
            // brings echoes of recent input at once.
            side.heads[k].tick(work[i]);
            if (side.heard[k])
                sum += side.heads[k].lastOutput();
        }
        work[i] = sum;
    }
    side.lowShelf.process(work, work, n);
    side.highShelf.process(work, work, n);
    for (int i = 0; i < n; ++i)
    {
        // Moves 0.1 % of the remaining gap per sample: about 63 % of a step after 1000 samples,
        // some 23 ms at 44100 Hz.
        side.level = static_cast<float>(side.level + (side.levelGoal - side.level) * 0.001);
        out[i] = in[i] + side.level * work[i];
    }
}

void fxEchorecDelay::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int used) {
        // One wander per side per host block, shared by the side's four heads.
        for (int s = 0; s < used; ++s)
        {
            const float j = sides[s].jitter.draw();
            for (TapeDelayLine& head : sides[s].heads)
                head.line.setJitter(j);
        }
        forEachPairPiece(param.ppInputs, param.ppOutputs, used, param.iSamples, [&](float** in, float** out, int n) {
            for (int s = 0; s < used; ++s)
                runSide(sides[s], in[s], out[s], n);
            // The meter follows the first output channel, dry signal included.
            for (int i = 0; i < n; ++i)
                meter.add(std::fabs(out[0][i]));
        });
    });
}
