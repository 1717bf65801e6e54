#pragma once

// Diatonic harmony: for a note `degree` semitones above the key, the shift up
// and the shift down that land on the scale tone an interval away. Degrees
// outside the scale hold 0. Rows are degrees 0..11, columns the intervals
// second .. seventh.
namespace harmony
{
struct Shift
{
    int up;
    int down;
};

using IntervalRow = Shift[6]; // 2nd, 3rd, 4th, 5th, 6th, 7th

inline constexpr IntervalRow kMajor[12] = {
    {{2, -1}, {4, -3}, {5, -5}, {7, -7}, {9, -8}, {11, -10}}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{2, -2}, {3, -3}, {5, -5}, {7, -7}, {9, -9}, {10, -10}}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{1, -2}, {3, -4}, {5, -5}, {7, -7}, {8, -9}, {10, -11}}, {{2, -1}, {4, -3}, {6, -5}, {7, -6}, {9, -8}, {11, -10}},
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},         {{2, -2}, {4, -3}, {5, -5}, {7, -7}, {9, -8}, {10, -10}},
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},         {{2, -2}, {3, -4}, {5, -5}, {7, -7}, {8, -9}, {10, -10}},
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},         {{1, -2}, {3, -4}, {5, -6}, {6, -7}, {8, -9}, {10, -11}},
};

inline constexpr IntervalRow kMinor[12] = {
    {{2, -2}, {3, -4}, {5, -5}, {7, -7}, {8, -9}, {10, -10}}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{1, -2}, {3, -4}, {5, -6}, {6, -7}, {8, -9}, {10, -11}}, {{2, -1}, {4, -3}, {5, -5}, {7, -7}, {9, -8}, {11, -10}},
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},         {{2, -2}, {3, -3}, {5, -5}, {7, -7}, {9, -9}, {10, -10}},
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},         {{1, -2}, {3, -4}, {5, -5}, {7, -7}, {8, -9}, {10, -11}},
    {{2, -1}, {4, -3}, {6, -5}, {7, -6}, {9, -8}, {11, -10}}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{2, -2}, {4, -3}, {5, -5}, {7, -7}, {9, -8}, {10, -10}}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
};

// The shift a harmony starts from when it is chosen, before any note is
// heard, for intervals 2..8 up and -2..-8 down.
struct StartingShift
{
    int interval;
    int major;
    int minor;
};

inline constexpr StartingShift kStartingShifts[] = {
    {2, 2, 2},    {3, 4, 3},    {4, 5, 5},    {5, 7, 7},    {6, 9, 8},    {7, 11, 10},    {8, 12, 12},
    {-2, -2, -2}, {-3, -3, -4}, {-4, -5, -5}, {-5, -7, -7}, {-6, -8, -9}, {-7, -10, -10}, {-8, -12, -12},
};

// Starting shift of an interval (0 for an interval not in the list).
constexpr int startingShift(int interval, bool minor)
{
    for (const auto& s : kStartingShifts)
        if (s.interval == interval)
            return minor ? s.minor : s.major;
    return 0;
}

// Diatonic shift for a degree: intervals 2..7 up and -2..-7 down from the
// tables, +-8 an octave, anything else 0.
constexpr int diatonicShift(bool minor, int interval, int degree)
{
    if (degree < 0 || degree > 11)
        return 0;
    if (interval == 8)
        return 12;
    if (interval == -8)
        return -12;
    const int column = (interval < 0 ? -interval : interval) - 2;
    if (column < 0 || column > 5)
        return 0;
    const Shift s = (minor ? kMinor : kMajor)[degree][column];
    return interval > 0 ? s.up : s.down;
}
} // namespace harmony
