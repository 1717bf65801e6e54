/*
 * Extends the data-driven RationalDriveFrame with a middle band whose frequency moves and a switch
 * that changes the curve's gain. applyOwnKnob handles those knobs, and designMiddle rebuilds the
 * band from the stored middleHz and the current Middle value. The text for the frequency goes
 * through the same formula as the sound, so the two agree.
 */
#include "ORBA/Distortion/fxDistortionBasic.h"

#include "Core/StringFormat.h"
#include "Tables/KnobLaws.h"

namespace
{
constexpr ParameterRow kDistortionBasicKnobs[fxDistortionBasic::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"ON", L"OFF", SwitchRule::AtLeast)},
};

constexpr float kPost = 0.5f;
constexpr RationalDriveVoice kDistortionBasicVoice = {
    .driveKnob = fxDistortionBasic::Gain,
    .driveTaper = 3,
    .highPassHz = 720.0f,
    .curve = rationalDriveCurve(2.0f, kPost),
    .dcPole = 0.997f,
    .lowPassHz = 1523.0f,
    .bandCount = 3,
    .bands = {{KnobBand::Peak, fxDistortionBasic::Bass, 24.0f, -12.0f, 90.0f, 1.0f},
              {}, // the middle: its frequency moves, so designed here
              {KnobBand::Peak, fxDistortionBasic::Treble, 24.0f, -12.0f, 3500.0f, 1.0f}},
    .levelKnob = fxDistortionBasic::Level};
// Must match the position of the empty entry in bands.
constexpr int kMiddleBand = 1;
} // namespace

float distortionMiddleHz(float knob)
{
    return 200.0f + 1800.0f * audioTaperKnob(knob);
}

std::wstring middleFrequencyText(float hz)
{
    // The format is chosen before rounding, so 999.97 prints as 1000.0Hz while 1000 prints as
    // 1000Hz.
    return wstringWithFormat(hz < 1000.0f ? L"%1.1fHz" : L"%1.0fHz", static_cast<double>(hz));
}

fxDistortionBasic::fxDistortionBasic() : RationalDriveFrame(kDistortionBasicKnobs, KnobCount, kDistortionBasicVoice)
{
    // Both text forms read the switch (and the frequency) the same way.
    valueTextFollowsRows = true;
    start();
}

void fxDistortionBasic::designMiddle()
{
    // Gain and frequency share one section, so a change to either redesigns both; Middle at 0.4
    // gives 24 * 0.4 - 12 = -2.4 dB.
    ownBand(kMiddleBand).setPK(24.0f * value(Middle) - 12.0f, middleHz, 1.0f);
}

void fxDistortionBasic::applyOwnKnob(int index, float x)
{
    switch (index)
    {
    case Middle: designMiddle(); break;
    case MiddleFrequency:
        // Stored first, because designMiddle reads middleHz.
        middleHz = distortionMiddleHz(x);
        designMiddle();
        break;
    case Boost: setCurveGains(x < 0.5f ? 2.0f : 4.0f, kPost); break;
    default: break;
    }
}

std::wstring fxDistortionBasic::customText(int index, float x)
{
    if (index != MiddleFrequency)
        return FxBase::customText(index, x);
    return middleFrequencyText(distortionMiddleHz(x));
}
