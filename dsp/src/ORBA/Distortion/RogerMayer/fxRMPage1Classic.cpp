#include "ORBA/Distortion/RogerMayer/fxRMPage1Classic.h"

#include "Fx/Distortion/ToneKnobTables.h"

namespace
{
constexpr ParameterRow kKnobs[fxRMPage1Classic::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 1.0f, law::tenths()},
};

using K = fxRMPage1Classic;
constexpr RationalDriveVoice kVoice = {.driveKnob = K::Drive,
                                         .driveTaper = 1,
                                         .highPassHz = 500.0f,
                                         .curve = rationalDriveCurve(2.0f, 1.0f),
                                         .lowPassHz = 1000.0f,
                                         .tone = &kToneKnobTS9,
                                         .toneKnob = K::Tone,
                                         .levelKnob = K::Level};
} // namespace

fxRMPage1Classic::fxRMPage1Classic() : RationalDriveFrame(kKnobs, KnobCount, kVoice)
{
    start();
}
