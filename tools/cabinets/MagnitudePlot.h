#pragma once

#include <string>
#include <vector>

namespace cabgen
{
// A panel of magnitude curves (dB over log frequency, 20 Hz to 20 kHz,
// -40 to +20 dB, grid lines every decade and every 10 dB).
struct PlotPanel
{
    // Each curve is an impulse response at `rate`.
    std::vector<std::vector<float>> responses;
    std::vector<double> rates;
};

// Writes the panels stacked in a grid of two columns as an RGB PNG file.
void writeMagnitudePlot(const std::string& path, const std::vector<PlotPanel>& panels);
} // namespace cabgen
