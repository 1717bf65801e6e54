#include "mivoAmp/AmpChoices.h"

namespace ampchoice
{
namespace
{
// The codes as the floats the page sends; forming k * 0.001f instead could
// miss them by a rounding step.
constexpr float kCodes[] = {0.0f, 0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.006f, 0.007f};
constexpr float kMidpoints[] = {0.0005f, 0.0015f, 0.0025f, 0.0035f, 0.0045f, 0.0055f, 0.0065f, 0.0075f};
constexpr double kMidpointsWide[] = {0.0005, 0.0015, 0.0025, 0.0035, 0.0045, 0.0055, 0.0065, 0.0075};
constexpr int kMaxChoices = static_cast<int>(sizeof(kCodes) / sizeof(kCodes[0]));

int limitCount(int count)
{
    return count < kMaxChoices ? count : kMaxChoices;
}
} // namespace

int exactCode(float x, int count)
{
    for (int k = 0; k < limitCount(count); ++k)
        if (x == kCodes[k])
            return k;
    return -1;
}

int rangeCode(float x, int count)
{
    for (int k = 0; k < limitCount(count); ++k)
        if (x < kMidpoints[k])
            return k;
    return -1;
}

int rangeCodeWide(float x, int count)
{
    for (int k = 0; k < limitCount(count); ++k)
        if (static_cast<double>(x) < kMidpointsWide[k])
            return k;
    return -1;
}

int knobRange(float x, const double* limits, int count)
{
    for (int k = 0; k < count; ++k)
        if (static_cast<double>(x) < limits[k])
            return k;
    return count;
}
} // namespace ampchoice
