/*
 * Drives the input through a high-pass and a saturation curve, then through a swept all-pass chain
 * with feedback. The first stages work on the whole block in the work buffer, and the chain then
 * runs sample by sample because each output feeds the next input. The knobs set glide targets for
 * drive and level; the other settings take effect at the next block.
 */
#include "ORBA/Modulation/fxMoogMF103Phaser.h"

#include "Core/ClearStates.h"
#include "Core/StringFormat.h"
#include "Core/UnitRange.h"
#include "ORBA/Modulation/PhaserKnobs.h"
#include "Tables/Taper.h"

#include <cmath>

namespace
{
constexpr ParameterRow kMoogMF103PhaserParameters[fxMoogMF103Phaser::Count] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"HI", L"LO", SwitchRule::AtLeast)},
    {nullptr, 0.6f, law::custom()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"12-Stage", L"6-Stage")},
    {nullptr, 0.6f, law::tenths()},
};
constexpr float kGainShare = 0.01f;
constexpr float kMoogMF103PhaserHighPassHz = 20.0f;
} // namespace

fxMoogMF103Phaser::fxMoogMF103Phaser() : FxBase(kMoogMF103PhaserParameters, Count)
{
    // The drive opens from silence; the level starts at unity.
    drive.setCoefficient(kGainShare);
    drive.jumpTo(0.0f);
    level.setCoefficient(kGainShare);
    // Level's default of 0.5 also asks for unity (24 * 0.5 - 12 = 0 dB), so only the drive moves
    // at the start.
    level.jumpTo(1.0f);
    valueTextFollowsRows = true;
    start();
}

void fxMoogMF103Phaser::prepareForRate()
{
    clearStates(phaser);
    highPass.setHPF(kMoogMF103PhaserHighPassHz);
    curve.prepareBlocker();
}

float fxMoogMF103Phaser::rateFor(float knob) const
{
    const float a = audioTaper(knob);
    if (highRange)
        return a * 249.0f + 1.0f;
    // A taper output of 0.5 gives 1.255 Hz here and 125.5 Hz in the high range.
    return static_cast<float>(static_cast<double>(a) * 2.49 + 0.01);
}

void fxMoogMF103Phaser::applyParameter(int index, float x)
{
    const auto knob = static_cast<double>(x);
    switch (index)
    {
    case SweepWidth: width = phaserknobs::sweepWidth(x); break;
    case RateRange:
        // The flag has to be set before rateFor(), which reads it. The rate is worked out again
        // from the Rate knob, or it would stay in the old range until that knob moved.
        highRange = row(RateRange).law.isOn(x);
        rate = rateFor(value(Rate));
        break;
    case Rate: rate = rateFor(x); break;
    // The knob spans -5 to +10 dB; 0.6 gives 15 * 0.6 - 5 = 4 dB, a gain of about 1.58.
    case Drive: drive.setTarget(static_cast<float>(std::pow(10.0, static_cast<double>((15.0f * x - 5.0f) / 20.0f)))); break;
    case Level: level.setTarget(std::pow(10.0f, (24.0f * x - 12.0f) / 20.0f)); break;
    case SweepBase: base = static_cast<float>(-0.2 * knob - 0.4); break;
    case Stages: twelveSections = row(Stages).law.isOn(x); break;
    case Resonance: feedback = phaserknobs::resonance(x); break;
    default: break;
    }
}

std::wstring fxMoogMF103Phaser::customText(int, float x)
{
    // The index can be ignored because Rate is the only row with a custom law.
    const float hz = rateFor(clampUnit(x));
    if (hz < 10.0f)
        return wstringWithFormat(L"%1.2fHz", static_cast<double>(hz));
    if (hz < 100.0f)
        return wstringWithFormat(L"%1.1fHz", static_cast<double>(hz));
    return wstringWithFormat(L"%1.0fHz", static_cast<double>(hz));
}

IFxCommon::TypeAndValueList fxMoogMF103Phaser::getParameterTypeAndValueList(int index)
{
    if (index == RateRange || index == Stages)
        return {1, {0.0f, 1.0f}};
    return FxBase::getParameterTypeAndValueList(index);
}

void fxMoogMF103Phaser::processChannel(float* in, float* out, int n)
{
    // work holds kMaxChunkSamples, so n must not exceed that.
    for (int i = 0; i < n; ++i)
        work[i] = in[i] * drive.step();
    highPass.HPF_Process(work, work, n);
    curve.processBlocked(work, work, n);
    const int sections = twelveSections ? PhaserCore::kMostSections : PhaserCore::kMostSections / 2;
    for (int i = 0; i < n; ++i)
    {
        const float g = level.step();
        // The coefficient comes from the sweep's present position, before advance() moves it on
        // for the next sample.
        const float a = PhaserCore::coefficient(phaser.sine(rate), width, base);
        phaser.advance(rate);
        lastCoefficient = a;
        out[i] = phaser.run(g * work[i], feedback * phaser.last(), a, sections) * g;
    }
}

void fxMoogMF103Phaser::reset()
{
    clearStates(phaser);
    clearBrokenStates(highPass, curve);
}
