/*
 * Recomputes the knee's width and bounds whenever threshold or knee share changes.
 */
#include "Dynamics/SoftKneeLaw.h"

#include "Core/UnitRange.h"

void SoftKneeLaw::setThreshold(float db)
{
    thresholdDb = db;
    updateBounds();
}

void SoftKneeLaw::setKnee(float k)
{
    kneeShare = clampUnit(k);
    updateBounds();
}

void SoftKneeLaw::updateBounds()
{
    // T = -20 with k = 0.5: width 10, bounds -25 and -15.
    width = -kneeShare * thresholdDb;
    lower = thresholdDb - width / 2.0f;
    upper = thresholdDb + width / 2.0f;
}
