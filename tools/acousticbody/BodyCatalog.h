#pragma once

#include "BodyModel.h"

#include <vector>

// The bodies the program carries: each set's six voicings with the suffix of
// its response names and the gains its models play them at, and the acoustic
// amplifier's body.
namespace bodycatalog
{
constexpr double kRate = 44100.0;

struct SetPlan
{
    const char* setName;
    const BodyVoicing* voicings; // six, in type-code order
    const char* suffix;
    const float* gains;
};

extern const SetPlan kSets[6];
extern const BodyVoicing kMartin;

// The response of one body of set `variant` (0..2 within its family), at unit
// energy through `gain`.
std::vector<double> scaledBody(const BodyVoicing& v, int variant, int taps, float gain);
} // namespace bodycatalog
