/*
 * Holds the component values of each tonestack type and turns a voicing plus three knob positions
 * into a ToneNetwork ready for response(). buildNetwork picks the circuit by topology; fmv or
 * trebleCut then creates the nodes and wires the parts, with part and rest splitting each pot's
 * track at its wiper. The source and load resistances are added last, the same way for both
 * circuits.
 */
#include "TonestackVoicings.h"

#include <algorithm>

namespace tonegen
{
namespace
{
constexpr double k = 1.0e3, M = 1.0e6, n = 1.0e-9, p = 1.0e-12;

// A pot's track never reaches zero ohms at its ends.
constexpr double kEndResistance = 1.0e-3;

// Resistance between the wiper and the low end of the track. The floor keeps it above zero because
// the solver divides by each resistor's value: a fraction of 0 on a 250k pot gives 250 ohms.
double part(const Pot& pot, double knob)
{
    return pot.ohms * std::max(potFraction(pot.law, knob), kEndResistance);
}

// The other side of the wiper, with its own floor, so at an end the two sides add up to slightly
// more than the track: 250 ohms plus 250k.
double rest(const Pot& pot, double knob)
{
    return pot.ohms * std::max(1.0 - potFraction(pot.law, knob), kEndResistance);
}

// Cathode follower and plate (12AX7 with a 100k load) source resistances.
constexpr double kCathodeFollower = 1.2 * k;
constexpr double kPlate = 38.0 * k;

constexpr Pot lin(double ohms)
{
    return {ohms, PotLaw::Linear};
}
// The zero-ohm pots of the TrebleCut row are harmless only because trebleCut reads neither bass
// nor mid. In an Fmv row, zero ohms would become a division by zero in the solver.
constexpr Pot fixed(double ohms)
{
    return {ohms, PotLaw::Fixed};
}

// clang-format off
const std::array<Voicing, kTonestackTypes> kVoicings = {{
    // name, topology, c1, c2, c3, r4, r5, treble pot, bass pot, mid pot, source, load
    {"Bassman59",  Topology::Fmv,          250 * p, 20 * n, 20 * n, 56 * k, 0, lin(250 * k), lin(1 * M), lin(25 * k), kCathodeFollower, 1 * M},
    {"JCM800",     Topology::Fmv,          470 * p, 22 * n, 22 * n, 33 * k, 0, lin(220 * k), lin(1 * M), lin(25 * k), kCathodeFollower, 1 * M},
    {"EVH3",       Topology::Fmv,          250 * p, 47 * n, 22 * n, 47 * k, 0, lin(250 * k), lin(1 * M), lin(25 * k), kCathodeFollower, 1 * M},
    {"Rect2",      Topology::Fmv,          500 * p, 22 * n, 22 * n, 47 * k, 0, lin(250 * k), lin(250 * k), lin(25 * k), kCathodeFollower, 1 * M},
    {"AC30TB",     Topology::Fmv,          50 * p, 22 * n, 22 * n, 100 * k, 0, lin(1 * M), lin(1 * M), fixed(10 * k), kCathodeFollower, 1 * M},
    {"Dlx57",      Topology::TrebleCut,    500 * p, 4.7 * n, 0, 100 * k, 10 * k, lin(1 * M), fixed(0), fixed(0), kPlate, 1 * M},
    {"Dlx65",      Topology::Fmv,          250 * p, 100 * n, 47 * n, 100 * k, 0, lin(250 * k), lin(250 * k), lin(10 * k), kPlate, 1 * M},
    {"SuperSonic", Topology::Fmv,          470 * p, 47 * n, 22 * n, 100 * k, 0, lin(250 * k), lin(1 * M), lin(25 * k), kPlate, 1 * M},
    {"AD30",       Topology::Fmv,          680 * p, 47 * n, 22 * n, 68 * k, 0, lin(250 * k), lin(1 * M), lin(25 * k), kCathodeFollower, 1 * M},
    {"Sansamp",    Topology::Fmv,          470 * p, 100 * n, 47 * n, 10 * k, 0, lin(250 * k), lin(250 * k), lin(50 * k), kCathodeFollower, 1 * M},
    {"DC30",       Topology::Fmv,          56 * p, 22 * n, 22 * n, 100 * k, 0, lin(1 * M), lin(1 * M), lin(10 * k), kCathodeFollower, 1 * M},
    {"DR103",      Topology::Fmv,          330 * p, 47 * n, 47 * n, 22 * k, 0, lin(220 * k), lin(1 * M), lin(50 * k), kCathodeFollower, 1 * M},
    {"Fire625",    Topology::Fmv,          330 * p, 33 * n, 33 * n, 39 * k, 0, lin(250 * k), lin(1 * M), lin(25 * k), kCathodeFollower, 1 * M},
    {"Route66",    Topology::Fmv,          330 * p, 68 * n, 33 * n, 82 * k, 0, lin(250 * k), lin(500 * k), lin(25 * k), kPlate, 1 * M},
}};
// clang-format on

ToneNetwork fmv(const Voicing& v, double bass, double mid, double treble)
{
    ToneNetwork net;
    const int in = net.addNode(), trebleTop = net.addNode(), out = net.addNode(), bassTop = net.addNode(),
              midTop = net.addNode(), midWiper = net.addNode(), slope = net.addNode();
    net.input = in;
    net.output = out;
    net.capacitor(in, trebleTop, v.c1);
    net.resistor(trebleTop, out, rest(v.treble, treble));
    net.resistor(out, bassTop, part(v.treble, treble));
    net.resistor(in, slope, v.r4);
    net.capacitor(slope, bassTop, v.c2);
    net.capacitor(slope, midWiper, v.c3);
    // The bass pot is a plain series resistance, so turning it up lifts bassTop further from the
    // mid pot and ground.
    net.resistor(bassTop, midTop, part(v.bass, bass));
    net.resistor(midTop, midWiper, rest(v.mid, mid));
    net.resistor(midWiper, 0, part(v.mid, mid));
    return net;
}

// With Dlx57 the shunt resistance runs from 10k + 1k = 11k at a track fraction of 0 to 1.01M at 1.
ToneNetwork trebleCut(const Voicing& v, double treble)
{
    ToneNetwork net;
    const int in = net.addNode(), out = net.addNode(), shunt = net.addNode();
    net.input = in;
    net.output = out;
    net.resistor(in, out, v.r4);
    net.capacitor(in, out, v.c1);
    // Treble up means more resistance in the shunt, so less treble is lost.
    net.resistor(out, shunt, v.r5 + part(v.treble, treble));
    // This capacitor blocks DC, so at the lowest frequencies only the source, r4 and the load set
    // the level: for Dlx57, 1M / (38k + 100k + 1M), about 0.88.
    net.capacitor(shunt, 0, v.c2);
    return net;
}
} // namespace

// The position in the array is the type number, so the row order must match the generated
// databases and the per-type limits in the tests.
const std::array<Voicing, kTonestackTypes>& voicings()
{
    return kVoicings;
}

ToneNetwork buildNetwork(const Voicing& v, double bass, double mid, double treble)
{
    ToneNetwork net;
    // Each topology needs a case here: a default ToneNetwork has no node but ground, yet its input
    // and output are node 1, which response() would index.
    switch (v.topology)
    {
    case Topology::Fmv: net = fmv(v, bass, mid, treble); break;
    case Topology::TrebleCut: net = trebleCut(v, treble); break;
    }
    // Set after the switch, because the assignments there replace the whole network, including
    // these two fields.
    net.sourceOhms = v.sourceOhms;
    net.loadOhms = v.loadOhms;
    return net;
}
} // namespace tonegen
