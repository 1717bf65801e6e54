#pragma once

#include <juce_core/juce_core.h>

namespace vlm::app
{
// What one run of the probe program gave.
struct ProbeRun
{
    bool started = false;
    // False when the program was still running at the time-out and was killed.
    bool finished = false;
    // Its standard output, read to the end (up to the kill after a time-out).
    juce::String output;
};

// Starts the program without arguments and reads its standard output until
// the program closes it, waiting at most timeoutMs; a program that has not
// finished by then is killed, so the caller never waits longer.
ProbeRun runProbe(const juce::File& program, int timeoutMs);

// How long start-up waits for the display-density probe.
constexpr int kDensityProbeTimeoutMs = 5000;

// Runs DensityProbe from the resource folder when it is there, and logs its
// output (nothing happens when the program is missing).
void LaunchCheckRetinaTool();
} // namespace vlm::app
