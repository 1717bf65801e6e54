#include "mivoAmp/AmpChoices.h"

namespace ampchoice
{
namespace
{
// The mid-point between codes k and k + 1, (2k + 1) / 2000: the nearest
// double, and the nearest float (the same values as the decimal literals
// 0.0005, 0.0015, ... of older blocks).
double midpointWide(int k)
{
    return (2.0 * k + 1.0) / 2000.0;
}

float midpoint(int k)
{
    return static_cast<float>(midpointWide(k));
}
} // namespace

float codeValue(int k)
{
    return static_cast<float>(k / 1000.0);
}

int exactCode(float x, int count)
{
    for (int k = 0; k < count; ++k)
        if (x == codeValue(k))
            return k;
    return -1;
}

int rangeCode(float x, int count)
{
    for (int k = 0; k < count; ++k)
        if (x < midpoint(k))
            return k;
    return -1;
}

int rangeCodeWide(float x, int count)
{
    for (int k = 0; k < count; ++k)
        if (static_cast<double>(x) < midpointWide(k))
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
