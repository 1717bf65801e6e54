/*
 * Adds one optional peak filter to the end of RationalDriveFrame's input stage; the rest of the
 * chain is set up by the voice. The boost is designed whenever its knob is applied, switched on or
 * not, while the switch is read on each pass through inputStage.
 */
#include "ORBA/Distortion/fxOverdrivePro.h"

#include "Common/Distortion/ToneKnobTables.h"
#include "Core/ClearStates.h"

namespace
{
constexpr ParameterRow kOverdriveProKnobs[fxOverdrivePro::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"OFF", L"ON", SwitchRule::AtLeast)},
};

constexpr RationalDriveVoice kOverdriveProVoice = {
    .driveKnob = fxOverdrivePro::Drive,
    .driveTaper = 1,
    .highPassHz = 500.0f,
    .curve = rationalDriveCurve(2.0f, 1.0f),
    .dcPole = 0.0f,
    .dcCornerHz = 50.0f,
    .lowPassHz = 1000.0f,
    .bandCount = 1,
    .bands = {{KnobBand::Peak, KnobBand::kFixed, 0.0f, -3.0f, 550.0f, 0.65f}},
    .tone = &kToneKnobOCD,
    .toneKnob = fxOverdrivePro::Tone,
    .levelKnob = fxOverdrivePro::Level};
} // namespace

fxOverdrivePro::fxOverdrivePro() : RationalDriveFrame(kOverdriveProKnobs, KnobCount, kOverdriveProVoice)
{
    // Both text forms read the switch (and the frequency) the same way.
    valueTextFollowsRows = true;
    start();
}

void fxOverdrivePro::inputStage(float* in, float* out, int n)
{
    RationalDriveFrame::inputStage(in, out, n);
    // While switched off the section is not run, so its state stands still and is picked up again
    // when the boost returns.
    if (midBoostRuns())
        midBoost.process(out, out, n);
}

// The switch needs no case here because midBoostRuns reads its value directly.
void fxOverdrivePro::applyOwnKnob(int index, float x)
{
    // -3 dB at 0 to +15 dB at 1, formed in double.
    if (index == MidBoost)
        midBoost.setPK(static_cast<float>(18.0 * x - 3.0), 750.0f, 0.7f);
}

void fxOverdrivePro::reset()
{
    RationalDriveFrame::reset();
    clearBrokenStates(midBoost);
}
