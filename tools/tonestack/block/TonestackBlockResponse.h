#pragma once

#include <vector>

// What the tonestack block plays: the program's tables for one type at one
// rate, interpolated by the very code the block runs, as levels in dB.
namespace tonegen
{
class TonestackBlockResponse
{
public:
    // type: row of the databases (0 is "Bassman59").
    TonestackBlockResponse(int type, double rate);

    // Level of the running stage at each of `hz` with the knobs at bass, mid, treble.
    std::vector<double> levelsDb(double bass, double mid, double treble, const std::vector<double>& hz) const;

private:
    int type;
    double rate;
};
} // namespace tonegen
