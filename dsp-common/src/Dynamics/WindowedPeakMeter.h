#pragma once

// A level meter over windows of 0.05 s: within a window it holds the peak of
// the magnitudes it is given; the sample that reaches the window's length is
// not measured but closes the window, turning its peak into the reading and
// starting the next window. At 44100 Hz a reading closes every 2206 samples.
class WindowedPeakMeter
{
public:
    // peakFloor: what a window's peak starts from and is raised to before the
    // reading; readingShare: how far the reading moves toward the window's
    // level (1 jumps there); initialDb: the reading before the first window closes.
    WindowedPeakMeter(float peakFloor, float readingShare, float initialDb);

    // The window length follows the rate at once (compared in double).
    void setRate(double rate) { windowSamples = 0.05 * rate; }
    // True when this sample closed a window.
    bool add(float magnitude)
    {
        if (counter < windowSamples)
        {
            if (magnitude > peak) // a NaN magnitude is not measured
                peak = magnitude;
            ++counter;
            return false;
        }
        close();
        return true;
    }
    // Counter, peak and reading back to their starting values.
    void restart();
    // A reading or peak that is no longer finite restarts the meter.
    void clearBrokenStates();

    // In dB; a silent window with a floor of 0 reads the decibel floor (-120).
    float readingDb() const { return reading; }
    int samplesInWindow() const { return counter; }

private:
    void close();

    float floor;
    float share;
    float initial;
    double windowSamples = 0.0;
    int counter = 0;
    float peak;
    float reading;
};

// Clamps a reading into lo..hi for the page; NaN reads as lo.
inline float clampReading(float db, float lo, float hi)
{
    if (!(db > lo))
        return lo;
    return db < hi ? db : hi;
}
