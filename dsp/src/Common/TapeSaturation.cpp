/*
 * Fixes the shape of the saturation curve once, at construction.
 */
#include "Common/TapeSaturation.h"

TapeSaturation::TapeSaturation()
{
    curve.setPoly4Bias(0.5f, 2.0f, 0.0f, -0.4534f, 0.4966f, 0.35f, -1.3f, -1.1f, 1.8f, 2.166f);
}
