#pragma once

#include <array>

// The level check's memory of the last blocks' level classes: how long, over
// the last `blocks` blocks, the input was classed good and too loud. Blocks
// of one length and class in a row are kept as one run, so the window holds
// 4 s of blocks of any length in fixed storage and never allocates.
class LevelCheckWindow
{
public:
    struct Times
    {
        float good = 0.0f;
        float loud = 0.0f;
    };

    void reset() { runs = 0; }
    // One block of `seconds` with the level class `levelClass`.
    void add(int levelClass, float seconds);
    // Seconds classed 2 (good) and 3 (too loud) among the newest `blocks` blocks.
    Times over(int blocks) const;

private:
    struct Run
    {
        int levelClass;
        float seconds; // of each block
        int count;
    };
    static constexpr int kRuns = 2048;

    std::array<Run, kRuns> ring{};
    int newest = -1;
    int runs = 0;
};
