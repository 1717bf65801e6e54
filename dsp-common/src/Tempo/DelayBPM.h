#pragma once

#include "Core/LibCommon.h"

#include <string>

// Musical note divisions for tempo-synced knobs: the knob picks one of
// fourteen divisions (grouped by note value, so durations do not grow with
// the row), shown by name and lasting its fraction of a whole note at the
// tempo. A "t" row is a triplet (two thirds), a "d" row dotted (one and a half).
struct NoteDivision
{
    const wchar_t* name;
    float fraction; // of a whole note
};

inline constexpr NoteDivision s_DelayBPMDatabase[] = {
    {L"1/32", 0.03125f},    {L"1/16", 0.0625f},      {L"1/16t", 1.0f / 24.0f}, {L"1/16d", 0.09375f},
    {L"1/8", 0.125f},       {L"1/8t", 1.0f / 12.0f}, {L"1/8d", 0.1875f},       {L"1/4", 0.25f},
    {L"1/4t", 1.0f / 6.0f}, {L"1/4d", 0.375f},       {L"1/2", 0.5f},           {L"1/2t", 1.0f / 3.0f},
    {L"1/2d", 0.75f},       {L"1/1", 1.0f},
};

// The row of a division table with rows 0..lastRow that a knob picks:
// int(lastRow x knob) in float, the knob clamped to 0..1 first.
int noteDivisionRow(float knob, int lastRow);
// Seconds of `fraction` of a whole note at `bpm`: fraction x 60 / bpm x 4 in
// double, rounded to float once. The caller passes a positive tempo.
float noteDivisionSeconds(float fraction, float bpm);

class DelayBPM : public LibCommon
{
public:
    // Seconds of row int(13 knob) at `bpm`: fraction x 60 / bpm x 4, in double.
    // The knob is clamped to 0..1. A tempo of 0 or less (or not finite) is
    // ignored: the last valid tempo given, 60 BPM at first, stands in.
    float getBPMTime(float knob, float bpm);
    std::wstring getBPMName(float knob) const;

    // Row of a knob value (clamped to 0..1).
    static int rowOf(float knob);

private:
    float tempo = 60.0f;
};
