#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Magnitude plots for reviewing generated data by eye: panels of curves in dB
// over a logarithmic frequency axis (20 Hz to 20 kHz), drawn headless and
// written as PNG.
namespace magplot
{
struct Curve
{
    std::string label;      // shown in the panel's legend when it holds few curves
    std::vector<double> hz; // ascending
    std::vector<double> db; // one level per frequency
    int colour = -1;        // palette index; -1 spreads the panel's curves around the colour wheel
    bool dashed = false;
};

struct Panel
{
    std::string title;
    std::vector<Curve> curves;
    double topDb = 20.0;
    double bottomDb = -40.0;
};

// Frequencies spaced logarithmically from 20 Hz up to (not including) maxHz,
// `perDecade` to a decade: where a curve is worth evaluating.
std::vector<double> plotFrequencies(double maxHz = 20000.0, int perDecade = 100);

struct PlotSize
{
    int width;
    int height;
};

// The image's size for `panelCount` panels in `columns`.
PlotSize plotSize(size_t panelCount, int columns = 2);

// Draws the panels in a grid of `columns` and writes the image as PNG; throws
// std::runtime_error when the file cannot be written.
void writeMagnitudePlot(const std::string& path, const std::vector<Panel>& panels, int columns = 2);
} // namespace magplot
