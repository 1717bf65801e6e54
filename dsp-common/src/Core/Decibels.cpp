/*
 * Converts level to gain and back on a base-ten scale: 20 dB is a gain of 10, -20 dB a gain of
 * 0.1.
 */
#include "Core/Decibels.h"

#include <cmath>

float dbToGain(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

float gainToDb(float gain, float floorDb)
{
    // Negated so that NaN also leaves here.
    if (!(gain > 0.0f))
        return floorDb;
    const float db = 20.0f * std::log10(gain);
    return db > floorDb ? db : floorDb;
}

double dbToGainDouble(double db)
{
    return std::pow(10.0, db / 20.0);
}

double gainToDbDouble(double gain, double floorDb)
{
    if (!(gain > 0.0))
        return floorDb;
    const double db = 20.0 * std::log10(gain);
    return db > floorDb ? db : floorDb;
}
