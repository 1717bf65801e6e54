/*
 * add() lengthens the newest run or opens another in the ring, and over() walks back from the
 * newest run, turning block counts into seconds.
 */
#include "ORBA2/GuitarModeling/LevelCheckWindow.h"

#include <algorithm>

void LevelCheckWindow::add(int levelClass, float seconds)
{
    if (runs > 0)
    {
        Run& last = ring[static_cast<size_t>(newest)];
        // Exact comparison suits blocks of equal length, and the cap keeps the count from
        // overflowing.
        if (last.levelClass == levelClass && last.seconds == seconds && last.count < (1 << 30))
        {
            ++last.count;
            return;
        }
    }
    // When full, the oldest run goes: it lies far outside any 4 s window.
    newest = (newest + 1) % kRuns;
    ring[static_cast<size_t>(newest)] = {levelClass, seconds, 1};
    runs = std::min(runs + 1, kRuns);
}

LevelCheckWindow::Times LevelCheckWindow::over(int blocks) const
{
    Times t;
    int left = blocks;
    for (int k = 0; k < runs && left > 0; ++k)
    {
        const Run& r = ring[static_cast<size_t>((newest - k + kRuns) % kRuns)];
        // The last run reached may count in part: with 50 loud blocks followed by 300 good ones,
        // all of 0.01 s, over(320) gives 3 s good and 0.2 s loud.
        const int taken = std::min(r.count, left);
        if (r.levelClass == 2)
            t.good += static_cast<float>(taken) * r.seconds;
        else if (r.levelClass == 3)
            t.loud += static_cast<float>(taken) * r.seconds;
        left -= taken;
    }
    return t;
}
