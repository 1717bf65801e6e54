/*
 * Defines a two-knob drive by data alone, handing its rows and voice to RationalDriveFrame, which
 * does the signal work.
 */
#include "ORBA/Distortion/RogerMayer/fxRMSpitfire.h"

namespace
{
constexpr ParameterRow kRMSpitfireKnobs[fxRMSpitfire::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};

// No tone table or bands are named, so those members keep the defaults RationalDriveVoice gives
// them.
constexpr RationalDriveVoice kRMSpitfireVoice = {.driveKnob = fxRMSpitfire::Drive,
                                                 .highPassHz = 200.0f,
                                                 .curve = rationalDriveCurve(2.0f, 1.0f),
                                                 .lowPassHz = 3000.0f,
                                                 .levelKnob = fxRMSpitfire::Level};
} // namespace

fxRMSpitfire::fxRMSpitfire() : RationalDriveFrame(kRMSpitfireKnobs, KnobCount, kRMSpitfireVoice)
{
    start();
}
