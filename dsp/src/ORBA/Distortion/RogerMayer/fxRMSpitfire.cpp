#include "ORBA/Distortion/RogerMayer/fxRMSpitfire.h"

namespace
{
constexpr ParameterRow kKnobs[fxRMSpitfire::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};

using K = fxRMSpitfire;
constexpr RationalDriveVoice kVoice = {.driveKnob = K::Drive,
                                         .highPassHz = 200.0f,
                                         .curve = rationalDriveCurve(2.0f, 1.0f),
                                         .lowPassHz = 3000.0f,
                                         .levelKnob = K::Level};
} // namespace

fxRMSpitfire::fxRMSpitfire() : RationalDriveFrame(kKnobs, KnobCount, kVoice)
{
    start();
}
