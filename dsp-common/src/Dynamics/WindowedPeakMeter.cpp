/*
 * Closes measuring windows into a smoothed decibel reading and recovers from broken states.
 */
#include "Dynamics/WindowedPeakMeter.h"

#include "Core/Decibels.h"

#include <cmath>

WindowedPeakMeter::WindowedPeakMeter(float peakFloor, float readingShare, float initialDb)
    : floor(peakFloor), share(readingShare), initial(initialDb), peak(peakFloor), reading(initialDb)
{
}

void WindowedPeakMeter::restart()
{
    counter = 0;
    peak = floor;
    reading = initial;
}

void WindowedPeakMeter::clearBrokenStates()
{
    // Smoothing builds on the old reading, so a NaN would otherwise persist.
    if (!std::isfinite(reading) || !std::isfinite(peak))
        restart();
}

void WindowedPeakMeter::close()
{
    counter = 0;
    if (peak < floor)
        peak = floor;
    const float level = gainToDb(peak);
    // Share 0.25 moves -40 toward -20 as far as -35.
    reading = share >= 1.0f ? level : reading + share * (level - reading);
    peak = floor;
}
