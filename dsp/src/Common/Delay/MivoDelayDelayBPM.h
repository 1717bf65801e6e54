#pragma once

#include "Core/LibCommon.h"
#include "Tempo/DelayBPM.h"

#include <string>

// The delay pedal's sixteen note divisions: each note value followed by its
// triplet and its dotted form. Constant data, so both look-ups are safe from
// any thread at any time. Not interchangeable with DelayBPM's fourteen rows.
inline constexpr NoteDivision s_MivoDelayDelayBPMDatabase[] = {
    {L"1/32", 0.03125f},      {L"1/32t", 1.0f / 48.0f}, {L"1/32d", 0.046875f},  {L"1/16", 0.0625f},
    {L"1/16t", 1.0f / 24.0f}, {L"1/16d", 0.09375f},     {L"1/8", 0.125f},       {L"1/8t", 1.0f / 12.0f},
    {L"1/8d", 0.1875f},       {L"1/4", 0.25f},          {L"1/4t", 1.0f / 6.0f}, {L"1/4d", 0.375f},
    {L"1/2", 0.5f},           {L"1/2t", 1.0f / 3.0f},   {L"1/2d", 0.75f},       {L"1/1", 1.0f},
};

class MivoDelayDelayBPM : public LibCommon
{
public:
    // Seconds of row int(15 knob) at `bpm`. The knob is clamped to 0..1; a
    // tempo of 0 or less (or not finite) counts as 60 BPM, since the table
    // keeps no state to remember a better one.
    float getBPMTime(float knob, float bpm) const;
    std::wstring getBPMName(float knob) const;

    static int rowOf(float knob);
};
