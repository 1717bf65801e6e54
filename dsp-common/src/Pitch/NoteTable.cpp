/*
 * Builds the table of note frequencies once and searches it linearly for the note with the
 * smallest distance in cents, so equal ratios count alike at every pitch.
 */
#include "Pitch/NoteTable.h"

#include <cmath>

namespace note_table
{
const std::array<Note, kCount>& NoteTable_440()
{
    static const std::array<Note, kCount> table = [] {
        std::array<Note, kCount> notes{};
        for (int j = 0; j < kCount; ++j)
        {
            // At j = 34 the MIDI note is 69, giving 440 Hz and pitch class 9, an A.
            const int midi = kFirstMidiNote + j;
            notes[j].frequency = static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
            notes[j].pitchClass = midi % 12;
        }
        return notes;
    }();
    return table;
}

float estimate_cent_diff(float f1, float f2)
{
    return 1200.0f * std::log2(f1 / f2);
}

Nearest nearest(float f)
{
    Nearest best{0, 10000.0f};
    const auto& notes = NoteTable_440();
    for (int j = 0; j < kCount; ++j)
    {
        const float distance = std::fabs(estimate_cent_diff(f, notes[j].frequency));
        if (distance < best.cents)
            best = {j, distance};
    }
    return best;
}
} // namespace note_table
