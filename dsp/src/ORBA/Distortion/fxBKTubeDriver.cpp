/*
 * Defines a drive with treble and bass controls as data for RationalDriveFrame, which runs the
 * chain.
 */
#include "ORBA/Distortion/fxBKTubeDriver.h"

namespace
{
constexpr ParameterRow kBKTubeDriverKnobs[fxBKTubeDriver::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

// A band's gain is its fourth field plus the third times the knob: Treble at 0.5 gives 20 * 0.5 -
// 10 = 0 dB. The peak has a zero span and no knob, so it stays at -6 dB.
constexpr RationalDriveVoice kBKTubeDriverVoice = {
    .driveKnob = fxBKTubeDriver::Drive,
    .driveTaper = 1,
    .highPassHz = 100.0f,
    .bandCount = 3,
    .bands = {{KnobBand::HighShelf, fxBKTubeDriver::Treble, 20.0f, -10.0f, 3500.0f, 4.0f},
              {KnobBand::LowShelf, fxBKTubeDriver::Bass, 20.0f, -10.0f, 150.0f, 4.0f},
              {KnobBand::Peak, KnobBand::kFixed, 0.0f, -6.0f, 500.0f, 1.0f}},
    .levelKnob = fxBKTubeDriver::Level,
    .outputScale = 0.5f};
} // namespace

fxBKTubeDriver::fxBKTubeDriver() : RationalDriveFrame(kBKTubeDriverKnobs, KnobCount, kBKTubeDriverVoice)
{
    start();
}
