/*
 * Sets up the drive chain with the OCD curve and tone table and a fixed +4.5 dB low shelf at 125
 * Hz. The mid cut and the post low-pass are left to the Voicing switch.
 */
#include "Fx/Distortion/fxDistortionOCD.h"

#include "Common/Distortion/ToneKnobTables.h"

namespace
{
// The 0.5 threshold must match isHighVoicing, or the text would name the wrong voicing.
constexpr ParameterRow kDistortionOCDKnobs[fxDistortionOCD::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"HP", L"LP", SwitchRule::AtLeast, 0.5f)},
};

// A dcPole of 0 selects the 50 Hz corner.
constexpr DriveVoice kDistortionOCDVoice = {
    .inputKnob = fxDistortionOCD::Drive,
    .inputTaper = DriveVoice::kTypeOneTaper,
    .highPassHz = 750.0f,
    .curve = &kOCDCurve,
    .dcPole = 0.0f,
    .dcCornerHz = 50.0f,
    .postLowPassCount = 1,
    .postLowPassHz = {DriveVoice::kOwnCorner},
    .sectionCount = 2,
    .sections = {{DriveSection::Own}, {DriveSection::LowShelf, 4.5f, 125.0f, 3.0f}},
    .tone = &kToneKnobOCD,
    .toneKnob = fxDistortionOCD::Tone,
    .outputKnob = fxDistortionOCD::Level};

struct VoicingPair
{
    float lowPassHz, peakHz;
};
constexpr VoicingPair kHighVoicing = {1350.0f, 825.0f};
constexpr VoicingPair kLowVoicing = {1000.0f, 525.0f};
} // namespace

fxDistortionOCD::fxDistortionOCD() : DrivePedalFrame(kDistortionOCDKnobs, KnobCount, kDistortionOCDVoice)
{
    start();
}

void fxDistortionOCD::applyOwnKnob(int index, float x)
{
    if (index != Voicing)
        return;
    // The default 0 picks a 1000 Hz low-pass with the cut at 525 Hz.
    const VoicingPair& v = isHighVoicing(x) ? kHighVoicing : kLowVoicing;
    sections[0].setPK(-10.0f, v.peakHz, 0.65f);
    postLow[0].setLPF(v.lowPassHz);
}
