/*
 * Describes a distortion as constant data and hands it to RationalDriveFrame, which does the
 * processing.
 */
#include "ORBA/Distortion/FxDsOne.h"

#include "Common/Distortion/ToneKnobTables.h"

namespace
{
constexpr ParameterRow kDsOneKnobs[FxDsOne::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

// The low shelf cuts 6 dB before the curve and a matching one adds 6 dB after it, so lows drive
// the curve less but regain their level.
constexpr RationalDriveVoice kDsOneVoice = {
    .driveKnob = FxDsOne::Distortion,
    .driveTaper = 1,
    .preBandCount = 2,
    .preBands = {{KnobBand::HighPass, KnobBand::kFixed, 0.0f, 0.0f, 350.0f, 0.7f},
                 {KnobBand::LowShelf, KnobBand::kFixed, 0.0f, -6.0f, 250.0f, 4.0f}},
    .curve = rationalDriveCurve(1.75f, 1.0f),
    .lowPassHz = 1050.0f,
    .bandCount = 1,
    .bands = {{KnobBand::LowShelf, KnobBand::kFixed, 0.0f, 6.0f, 250.0f, 4.0f}},
    .tone = &kToneKnobTS9,
    .toneKnob = FxDsOne::Tone,
    .levelKnob = FxDsOne::Level};
} // namespace

FxDsOne::FxDsOne() : RationalDriveFrame(kDsOneKnobs, KnobCount, kDsOneVoice)
{
    start();
}
