#pragma once

#include "Filters/BiquadDesign.h"

#include <array>
#include <cstdint>

// The multi-mode wah's swept section as pure functions: where the smoothed
// pedal position puts the sweep, and the section of each filter type there.
namespace wahhd
{
enum FilterType
{
    LowPass = 0,
    BandPass = 1,
    Peaking = 2,
    TypeCount = 3
};

// The pedal curve at smoothed position s (0..1).
struct SweepPoint
{
    float p;        // a(s)^1.3: the share of the sweep range
    float c;        // the resonance and peak-gain curve of p (unclamped)
    float offsetDb; // peak offset between the type's heel and toe gains, by c held to 0..1
};

SweepPoint sweepPoint(float s, float heelDb, float toeDb);

// The centre for p: fLo + p (fHi - fLo), held within fLo..fHi.
float centreHz(float p, float lowHz, float highHz);

// The swept section of `type` (LowPass, BandPass or Peaking) at point and
// centre, with resonance scale k; the designs keep every corner and Q
// within their limits.
BiquadCoeffs section(int type, const SweepPoint& point, float hz, float k, float rate);

// The swept section for a smoothed pedal position and the settings, designed
// again only when one of them differs in any bit from the last call's: a
// held pedal (the glide settles on a fixed value) costs no design per sample.
class SectionCache
{
public:
    const BiquadCoeffs& at(int type, float s, float heelDb, float toeDb, float lowHz, float highHz, float k,
                           float rate);

private:
    std::array<uint32_t, 8> key{};
    bool valid = false;
    BiquadCoeffs coefficients;
};
} // namespace wahhd
