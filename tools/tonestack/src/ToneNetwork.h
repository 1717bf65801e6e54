#pragma once

#include <complex>
#include <vector>

// A passive RC network driven by a voltage source through a source resistance
// and loaded by a resistance at its output, solved by nodal analysis at one
// frequency. Node 0 is ground; the source feeds node `input`.
namespace tonegen
{
enum class PartKind
{
    Resistor,
    Capacitor,
};

struct Part
{
    PartKind kind;
    int a;
    int b;
    double value; // ohms or farads
};

struct ToneNetwork
{
    int nodeCount = 1; // including ground
    int input = 1;
    int output = 1;
    double sourceOhms = 1.0;
    double loadOhms = 1.0e6;
    std::vector<Part> parts;

    int addNode() { return nodeCount++; }
    void resistor(int a, int b, double ohms) { parts.push_back({PartKind::Resistor, a, b, ohms}); }
    void capacitor(int a, int b, double farads) { parts.push_back({PartKind::Capacitor, a, b, farads}); }

    // Output voltage over source voltage at `hz`.
    std::complex<double> response(double hz) const;
};
} // namespace tonegen
