#pragma once

#include "TonestackBlockResponse.h"
#include "TonestackVoicings.h"

#include <string>
#include <vector>

// How closely the block follows a type's network, judged where the tone
// controls are heard (80 Hz to 5 kHz) with each setting's mean level removed:
// on the knob grid, at the eighths of a grid step between grid points (where
// the block blends neighbouring points), and knob by knob.
namespace tonegen
{
using Levels = std::vector<double>;

// 80 Hz to 5 kHz, 40 points to the range.
const std::vector<double>& judgedHz();

// The network's level in dB at each of judgedHz().
Levels networkDb(const Voicing& v, double bass, double mid, double treble);

struct KnobSetting
{
    double bass, mid, treble;
};

// Deviation in shape: the mean level difference removed.
struct Shape
{
    double rmsDb;
    double peakDb;
    double peakHz;
};
Shape shapeError(const Levels& block, const Levels& network);

// One knob's travel in eighths of a grid step (33 positions from 0 to 1), the
// other two knobs on grid positions.
struct KnobLine
{
    int knob; // 0 bass, 1 mid, 2 treble
    double other[2];
    static constexpr int kPositions = 33;
    KnobSetting at(int eighth) const;
};

// A type's network, worked out once and judged at any rate: along every knob
// line, and at the eighths along the diagonal of every grid cell.
struct NetworkReference
{
    explicit NetworkReference(const Voicing& v);

    struct Line
    {
        KnobLine line;
        std::vector<Levels> levels; // at each position
    };
    std::vector<Line> lines;
    std::vector<std::pair<KnobSetting, Levels>> diagonals;
};

// A worst figure and where it occurred.
struct Worst
{
    double db = 0.0;
    KnobSetting at{0.0, 0.0, 0.0};
    double hz = 0.0;
};

struct Accuracy
{
    Worst gridRms, gridPeak; // at the 125 grid points
    Worst betweenRms;        // between them
    // Turning one knob up by an eighth of a grid step: the block's largest fall
    // at a frequency where the network rises by more than kRiseDb.
    Worst fall;
};

// A rise smaller than this counts as standing still.
constexpr double kRiseDb = 0.1;

Accuracy measureAccuracy(const NetworkReference& network, const TonestackBlockResponse& block);

// "bass 0.125 mid 0 treble 1".
std::string settingText(const KnobSetting& s);
} // namespace tonegen
