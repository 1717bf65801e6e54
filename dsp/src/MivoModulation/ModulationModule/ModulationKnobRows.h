#pragma once

#include "Core/ParameterLaw.h"

#include <string>

// The knob rows the modulation pedal's module sets share: the tempo-synced
// rate's note rows, the wave and four-way choices, the level law, and the
// low-cut and tone designs. Plain constexpr data and pure functions, so every
// frame of the pedal reads the same table.
namespace modknobs
{
// A synced rate knob picks a note row of DelayBPM: the first cut it lies
// below names the row; 0.88 and above picks the fastest row ("1/32").
struct SyncedRateRow
{
    float below;
    int row;
};

inline constexpr SyncedRateRow kSyncedRateRows[] = {
    {0.05f, 13}, {0.15f, 12}, {0.25f, 10}, {0.35f, 9}, {0.45f, 11}, {0.53f, 7}, {0.58f, 6},
    {0.63f, 8},  {0.68f, 4},  {0.73f, 3},  {0.78f, 5}, {0.83f, 1},  {0.88f, 2},
};
inline constexpr int kFastestSyncedRow = 0;
// DelayBPM reads row int(13 x value).
inline constexpr int kNoteRows = 13;

// The row the knob picks (the knob held to 0..1 first).
int syncedRateRow(float knob);
// The value handed to DelayBPM for that row: k/13 as a single-precision quotient.
float syncedNoteValue(float knob);

// The wave choice (0, 0.001, 0.002, 0.003 on the page): 0..3 by cuts at
// 0.0005, 0.0015 and 0.0025.
int waveChoice(float knob);
// The choice as an LFO type of the slow-edged pulses: Triangle, Sine, Pulse
// (type 7), Rounded Pulse (type 8).
int waveType(float knob);

// The four-way choice of knob 8: 0..3 by cuts at 0.0015, 0.0025 and 0.0035.
int fourWayChoice(float knob);

// The voices choice of the chorus and the vibrato: its name and the gains of
// the three voices it adds to the first.
inline constexpr const wchar_t* kVoiceNames[] = {L"Voice 1", L"Voice 2", L"Voice 3", L"Voice 4"};
inline constexpr float kAddedVoiceGains[4][3] = {
    {0.0f, 0.0f, 0.0f},
    {1.0f, 0.0f, 0.0f},
    {1.0f, 1.0f, 0.0f},
    {1.0f, 1.0f, 1.0f},
};

// Output level: 2x up to a quarter, then 24x - 12 dB (unity at the centre, +12 dB at 1).
float levelGain(float knob);

// A linear mix knob's wet share: never quite 0.
inline float linearMix(float knob)
{
    return 0.99999f * knob + 0.00001f;
}

// Low cut: the high-pass corner 480x + 20 Hz, while the text shows 500x.
float lowCutHz(float knob);
inline constexpr float kLowCutQ = 0.7f;

// Tone: a tilt of +-8 dB around 750 Hz, flat at the centre.
float toneLowShelfDb(float knob);
float toneHighShelfDb(float knob);
inline constexpr float kToneHz = 750.0f;
inline constexpr float kToneSlope = 4.0f;

// The second set's order of applying its nine knobs: mix, wave and duty
// before the rate, the depth after it, as the pedal has always set them.
inline constexpr int kSecondSetOrder[9] = {0, 5, 1, 7, 2, 3, 4, 6, 8};

// A free rate's text: "%1.1f Hz".
std::wstring rateText(float hz);

// Parameter rows of the shared knobs (the frame makes the custom texts).
constexpr ParameterRow syncRow(float initial)
{
    return {nullptr, initial, law::onOff(L"ON", L"OFF", SwitchRule::AtLeast)};
}
constexpr ParameterRow customRow(float initial)
{
    return {nullptr, initial, law::custom()};
}
// "%1.1f" of 10x: level, tone and every knob without a text of its own.
constexpr ParameterRow tenthsRow(float initial)
{
    return {nullptr, initial, law::tenths()};
}
// "%1.1f Hz" of 5x: the second LFO's rate.
constexpr ParameterRow secondRateRow(float initial)
{
    return {nullptr, initial, law::linear(5.0f, 0.0f, L" Hz")};
}
// "%1.0f Hz" of 500x.
constexpr ParameterRow lowCutRow(float initial)
{
    return {nullptr, initial, law::linear(500.0f, 0.0f, L" Hz", 0)};
}
} // namespace modknobs
