#pragma once

#include "Filters/BiquadDesign.h"

#include <array>

// The six filter-based cabinet voicings: eight second-order sections each, in
// series. Used by the two-microphone cabinet (kind 1), the legacy cabinet and
// the cabinet/match combination.
enum class VoicingShape
{
    HighPass,
    LowPass,
    Peak,
    LowShelf,
    HighShelf,
};

// gain in dB, frequency in Hz, Q (peaks and pass filters) or shelf q.
struct VoicingSection
{
    VoicingShape shape;
    float gainDb;
    float freq;
    float q;
};

struct CabIIRVoicing
{
    const char* name;
    int closed;
    VoicingSection sections[8];
};

inline constexpr int kCabIIRVoicingCount = 6;
inline constexpr int kCabIIRSectionCount = 8;

namespace voicing_rows
{
using S = VoicingShape;
inline constexpr CabIIRVoicing kRows[kCabIIRVoicingCount] = {
    {"IIRCabAcousticI",
     0,
     {{S::HighPass, 0, 90.7f, 1.18f},
      {S::Peak, -3, 495, 1.52f},
      {S::Peak, -0.92f, 1550, 0.71f},
      {S::Peak, 3.5f, 100, 1},
      {S::Peak, 2, 6620, 0.71f},
      {S::Peak, -0.1f, 1550, 0.71f},
      {S::Peak, -0.1f, 495, 1.52f},
      {S::Peak, 0.1f, 6620, 0.71f}}},
    {"IIRCabAcousticII",
     0,
     {{S::LowShelf, -3, 1840, 2},
      {S::Peak, 2, 230, 2.25f},
      {S::Peak, -2.5f, 630, 2},
      {S::Peak, -4, 1950, 0.44f},
      {S::Peak, 2, 3600, 0.25f},
      {S::Peak, -0.1f, 495, 1.52f},
      {S::Peak, -0.1f, 1550, 0.71f},
      {S::HighShelf, 0.1f, 6020, 2}}},
    {"IIRCabRedhead",
     1,
     {{S::Peak, -6, 150, 3},
      {S::Peak, -3, 73, 2},
      {S::Peak, -6, 500, 1},
      {S::Peak, 4, 1300, 2},
      {S::LowPass, 0, 7170, 0.7f},
      {S::Peak, -10, 3690, 3},
      {S::Peak, 3, 2700, 4},
      {S::HighPass, 0, 80.7f, 0.71f}}},
    {"IIRCabGK800",
     1,
     {{S::HighPass, 0, 80.7f, 0.7f},
      {S::Peak, -5, 63, 2},
      {S::Peak, -2, 165, 2},
      {S::Peak, -3, 857, 1},
      {S::Peak, -8, 514, 2},
      {S::Peak, -8, 298, 1},
      {S::LowPass, 0, 6180, 0.7f},
      {S::Peak, 3, 2340, 0.7f}}},
    {"IIRCabSVTBlueline",
     1,
     {{S::Peak, 3, 88.7f, 2},
      {S::Peak, -5, 120, 4},
      {S::HighShelf, 1, 1000, 4},
      {S::Peak, -12, 410, 0.78f},
      {S::Peak, -5, 1880, 2},
      {S::Peak, 3, 5000, 1},
      {S::LowPass, 0, 3070, 1},
      {S::HighPass, 0, 81, 1.08f}}},
    {"IIRCabSuperBassman",
     1,
     {{S::Peak, 3, 1040, 3},
      {S::Peak, 3, 125, 2},
      {S::HighPass, 0, 60, 0.707f},
      {S::Peak, -8, 205, 2},
      {S::Peak, -12, 533, 1},
      {S::Peak, 9, 2410, 0.5f},
      {S::Peak, -6, 4480, 3},
      {S::HighShelf, -15, 8650, 3}}},
};
} // namespace voicing_rows

// The B15's cabinet: a voicing of the fixed model alone, not one of the rows.
inline constexpr CabIIRVoicing kIIRCabB15 = {"IIRCabB15",
                                             1,
                                             {{VoicingShape::HighPass, 0, 81, 0.7f},
                                              {VoicingShape::Peak, -10, 541, 1.5f},
                                              {VoicingShape::Peak, 3, 140, 1},
                                              {VoicingShape::HighShelf, -11, 4000, 4},
                                              {VoicingShape::Peak, -4, 300, 2},
                                              {VoicingShape::Peak, 6, 2900, 1},
                                              {VoicingShape::HighShelf, -5, 8870, 4},
                                              {VoicingShape::LowPass, 0, 10000, 0.7f}}};

// The voicing rows as the two-microphone cabinet's kind 1 collection.
inline constexpr const CabIIRVoicing (&s_CabIIRDatabase_44)[kCabIIRVoicingCount] = voicing_rows::kRows;

using VoicingCoeffs = std::array<BiquadCoeffs, kCabIIRSectionCount>;

// One section designed at `rate`.
BiquadCoeffs designVoicingSection(const VoicingSection& section, float rate);
// The eight sections of voicing `type` (0..5) at `rate`.
VoicingCoeffs designCabVoicing(int type, float rate);
// The eight sections of any voicing at `rate`.
VoicingCoeffs designCabVoicing(const CabIIRVoicing& voicing, float rate);
