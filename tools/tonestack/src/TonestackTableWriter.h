#pragma once

#include "TonestackFit.h"

#include <array>
#include <ostream>

// Writes the C++ source of the six per-rate tonestack databases: for every
// rate and type, 625 floats T[b][m][t][i] (gains, then the b0 of the two
// one-pole low-passes at that rate), with the same gains and corners at every
// rate.
namespace tonegen
{
// Suffixes of the database names (s_TonestackDatabase_44 and its siblings).
constexpr std::array<const char*, kRates> kRateSuffix = {"22", "32", "44", "48", "88", "96"};

// The five stored floats of one grid point at `rate`.
std::array<float, 5> tableValues(const ThreeBand& bands, double rate);

void writeTonestackTables(std::ostream& out, const std::array<TypeFit, kTonestackTypes>& fits);
} // namespace tonegen
