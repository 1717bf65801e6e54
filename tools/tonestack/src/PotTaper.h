#pragma once

// Fraction of a potentiometer's resistance between its counter-clockwise end
// and the wiper at knob position k (0 to 1).
namespace tonegen
{
enum class PotLaw
{
    // The knob position is the fraction of the track, as tonestack
    // calculators plot it; the amplifier blocks apply their own knob laws.
    Linear,
    Fixed, // not a pot: the full value whatever the knob
};

double potFraction(PotLaw law, double k);
} // namespace tonegen
