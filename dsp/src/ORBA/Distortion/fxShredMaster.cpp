/*
 * Hands RationalDriveFrame a knob table and a constant voice; no signal code is written here, so
 * the sound changes through these numbers alone.
 */
#include "ORBA/Distortion/fxShredMaster.h"

namespace
{
// Rows are matched to the Knob enum by position: Gain and Master start at 0.6, and Bass, Contour
// and Treble at 0.5. Reordering the enum means reordering these rows too.
constexpr ParameterRow kShredMasterKnobs[fxShredMaster::KnobCount] = {
    {nullptr, 0.6f, law::tenths()}, {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.6f, law::tenths()},
};

constexpr RationalDriveVoice kShredMasterVoice = {
    .driveKnob = fxShredMaster::Gain,
    .driveTaper = 1,
    .highPassHz = 154.0f,
    .curve = rationalDriveCurve(3.0f, 1.0f),
    .bandCount = 4,
    .bands = {{KnobBand::Peak, fxShredMaster::Bass, 18.0f, -9.0f, 120.0f, 1.0f},
              {KnobBand::Peak, fxShredMaster::Treble, 18.0f, -9.0f, 3500.0f, 1.0f},
              {KnobBand::Peak, KnobBand::kFixed, 0.0f, -6.0f, 500.0f, 1.0f},
              {KnobBand::Peak, fxShredMaster::Contour, -9.0f, 0.0f, 1000.0f, 1.0f}},
    .levelKnob = fxShredMaster::Master,
    .outputScale = 0.3f};
} // namespace

fxShredMaster::fxShredMaster() : RationalDriveFrame(kShredMasterKnobs, KnobCount, kShredMasterVoice)
{
    start();
}
