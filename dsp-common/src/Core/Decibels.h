#pragma once

// Decibel conversions. The float forms serve per-block gains; the double
// forms serve coefficient designs and tables, where the extra precision of
// the power matters.

// Gains at or below this level read as this level, so a silent signal gives a
// finite number rather than minus infinity.
inline constexpr float kDecibelFloor = -120.0f;

// 10 ^ (dB / 20), in float.
float dbToGain(float db);
// 20 log10(gain), never below floorDb; a gain of 0 or less (or NaN) gives floorDb.
float gainToDb(float gain, float floorDb = kDecibelFloor);

// 10 ^ (dB / 20), in double.
double dbToGainDouble(double db);
// 20 log10(gain) in double, never below floorDb; 0, negative and NaN give floorDb.
double gainToDbDouble(double gain, double floorDb = kDecibelFloor);
