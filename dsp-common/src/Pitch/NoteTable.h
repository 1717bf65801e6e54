#pragma once

#include <array>

// Equal-tempered notes at A = 440 Hz from MIDI note 35 (61.735 Hz) to 95
// (1975.533 Hz), the range the pitch tools snap detected frequencies to.
namespace note_table
{
struct Note
{
    float frequency;
    int pitchClass; // 0 = C .. 11 = B
};

constexpr int kFirstMidiNote = 35;
constexpr int kCount = 61;

// Built on first use; the pitch tools touch it in their constructors.
const std::array<Note, kCount>& NoteTable_440();

// 1200 x log2(f1 / f2).
float estimate_cent_diff(float f1, float f2);

struct Nearest
{
    int index;   // 0 when no distance beats the 10000-cent start (f not a positive number)
    float cents; // |distance| to that note, 10000 when none was found
};
// The note closest to f in cents; ties keep the lower note.
Nearest nearest(float f);
} // namespace note_table
