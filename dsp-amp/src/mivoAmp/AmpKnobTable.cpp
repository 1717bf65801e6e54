/*
 * Turns the band gains and split corners of five knob positions into gains and one-pole
 * coefficients for one sample rate.
 */
#include "mivoAmp/AmpKnobTable.h"

#include <cmath>

float ampOnePoleB0(double cornerHz, double rate)
{
    return static_cast<float>(1.0 - std::exp(-2.0 * M_PI * cornerHz / rate));
}

void buildAmpKnobRows(const AmpKnobPoints& points, double rate, AmpKnobRows& rows)
{
    // The negated test also returns for a NaN rate.
    if (!(rate > 0.0))
        return;
    for (int r = 0; r < 5; ++r)
    {
        rows[r][0] = points[r].low;
        rows[r][1] = points[r].mid;
        rows[r][2] = points[r].high;
        rows[r][3] = ampOnePoleB0(points[r].lowerHz, rate);
        rows[r][4] = ampOnePoleB0(points[r].upperHz, rate);
    }
}
