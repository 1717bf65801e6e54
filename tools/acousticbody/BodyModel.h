#pragma once

#include <vector>

// The modal model of a guitar body: the impulse response of a sum of
// band-pass resonances (air mode, top and back plate modes, a series of upper
// plate modes) plus the direct transfer through the bridge, rolled off below
// the air mode and above the pickup's range. See README.md.
enum class Pickup
{
    Microphone, // the whole body as a microphone hears it
    Piezo,      // under the saddle: little air, a strong direct path, bright
    Nylon,      // nylon strings on a light top: soft and quickly damped
};

struct BodyVoicing
{
    const char* stem;
    Pickup pickup;
    double airHz;    // the Helmholtz mode of the sound hole
    double topHz;    // the first top-plate mode
    double backHz;   // the first back-plate mode
    double lowLevel; // level of the three low modes against the upper ones
    double tilt;     // upper modes' fall: 0.8 as the pickup sets it, lower steeper
    double q;        // quality of the plate modes
    int upperModes;  // upper plate modes above the first top mode
};

// Variants of one voicing: the sets of a family (0, 1, 2) move every mode and
// damping a little and draw their own detuning.
std::vector<double> bodyResponse(const BodyVoicing& body, int variant, int taps, double rate);

// The response scaled to the given energy.
void scaleToEnergy(std::vector<double>& h, double energy);
