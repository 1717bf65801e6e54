#pragma once

// Decibel conversions of the engine and the level commands, in single precision.

// 10 ^ (dB / 20).
float fromDb(float dB);

// 20 log10(gain); -1000 stands for every gain below 0.00001 (also 0 and
// negative gains), so the result is never minus infinity.
float toDb(float gain);
