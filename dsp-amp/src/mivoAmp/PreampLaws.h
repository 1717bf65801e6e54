#pragma once

// The knob laws of the preamp voicings, as pure functions of the knob value.
namespace preamplaw
{
// Linear gain of a level in dB: the power in double, the result in float.
float gainOfDb(float db);

// Operating point of the tube curves: (x - 0.5) x 0.5 + 0.1, from -0.15 to 0.35.
float bias(float x);

// High-cut corner in Hz, falling from 15250 Hz at 0 to 1237.4 Hz at 1 along
// the cut-off law of the program's sweep controls.
float highCutHz(float x);

// Pre-gain of the crunch voicing's diode curve: -15 dB at 0 to -9 dB at 1
// along the audio taper.
float diodePreGain(float x);
} // namespace preamplaw
