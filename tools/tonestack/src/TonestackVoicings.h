#pragma once

#include "PotTaper.h"
#include "ToneNetwork.h"

#include <array>

// The passive tone networks behind the fourteen tonestack types, in table
// order. Where each one comes from is told in tools/tonestack/README.md.
namespace tonegen
{
enum class Topology
{
    // Fender/Marshall/Vox stack: the treble pot fed by C1 with the output at its
    // wiper; the slope resistor R4 feeding C2 (to the foot of the treble pot and
    // the bass pot, a rheostat) and C3 (to the wiper of the mid pot, a divider
    // below the bass pot).
    Fmv,
    // One treble-cut control: an RC shunt whose resistance the treble knob sets,
    // after a fixed bright cap across a series resistor; bass and mid do not act.
    TrebleCut,
};

struct Pot
{
    double ohms;
    PotLaw law;
};

struct Voicing
{
    const char* name;
    Topology topology;
    // Fmv: c1 treble cap, c2 bass cap, c3 mid cap, r4 slope.
    // TrebleCut: c1 bright cap across r4 (series feed), c2 shunt cap, r5 fixed
    // part of the shunt resistance.
    double c1, c2, c3;
    double r4, r5;
    Pot treble, bass, mid;
    double sourceOhms; // output resistance of the driving stage
    double loadOhms;   // input resistance of what follows
};

constexpr int kTonestackTypes = 14;
const std::array<Voicing, kTonestackTypes>& voicings();

// The network of `v` with its knobs at bass, mid, treble (0 to 1).
ToneNetwork buildNetwork(const Voicing& v, double bass, double mid, double treble);
} // namespace tonegen
