/*
 * Defines a drive with filters ahead of the curve as well as after it, as data for
 * RationalDriveFrame, which runs the chain.
 */
#include "ORBA/Distortion/fxKlonCentaur.h"

namespace
{
constexpr ParameterRow kKlonCentaurKnobs[fxKlonCentaur::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

constexpr RationalDriveVoice kKlonCentaurVoice = {
    .driveKnob = fxKlonCentaur::Gain,
    .preBandCount = 2,
    .preBands = {{KnobBand::HighPass, KnobBand::kFixed, 0.0f, 0.0f, 150.0f, 0.7f},
                 {KnobBand::LowShelf, KnobBand::kFixed, 0.0f, -8.0f, 1000.0f, 4.0f}},
    .curve = rationalDriveCurve(2.0f, 0.5f),
    .dcPole = 0.0f,
    .dcCornerHz = 20.0f,
    .lowPassHz = 1200.0f,
    .bandCount = 1,
    .bands = {{KnobBand::HighShelf, fxKlonCentaur::Treble, 16.0f, -8.0f, 1000.0f, 4.0f}},
    .levelKnob = fxKlonCentaur::Output};
} // namespace

fxKlonCentaur::fxKlonCentaur() : RationalDriveFrame(kKlonCentaurKnobs, KnobCount, kKlonCentaurVoice)
{
    start();
}
