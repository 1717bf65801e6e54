/*
 * Drives the input through a gain, a high-pass and a saturation curve, then multiplies it by a
 * cosine carrier whose frequency a slower oscillator moves. Knob changes set either glide targets
 * or plain fields that processChannel reads for each sample. The carrier depends on two knobs,
 * Range and Carrier, so a change of either one recomputes it. The value texts use the same
 * conversion functions as the sound, which keeps display and pitch in step.
 */
#include "ORBA/Modulation/FxMoogRingModulator.h"

#include "Common/Modulation/SquaredCosineSweep.h"
#include "Core/ClearStates.h"
#include "Core/StringFormat.h"
#include "Tables/Taper.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr ParameterRow kMoogRingModulatorParameters[FxMoogRingModulator::Count] = {
    {nullptr, 0.4f, law::tenths()}, {nullptr, 0.0f, law::onOff(L"Sin", L"Square")},
    {nullptr, 0.0f, law::custom()}, {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.0f, law::onOff(L"HI", L"LO", SwitchRule::AtLeast)},
    {nullptr, 0.5f, law::custom()},
};
// The carrier follows the range: range before carrier, and the drive last.
constexpr int kMoogRingModulatorOrder[FxMoogRingModulator::Count] = {
    FxMoogRingModulator::Amount, FxMoogRingModulator::Wave,    FxMoogRingModulator::LfoRate, FxMoogRingModulator::Mix,
    FxMoogRingModulator::Range,  FxMoogRingModulator::Carrier, FxMoogRingModulator::Drive};
constexpr float kMoogRingModulatorGlideShare = 0.01f;
constexpr float kCarrierStartHz = 5.0f;
// The square wave is the cosine times 4, clipped: a square with rounded edges.
constexpr float kSquareSteepness = 4.0f;

// Fewer decimals as the value grows, for about three digits: 5 gives "5.00Hz", 42.5 "42.5Hz", 440
// "440Hz" and 1500 "1.50KHz".
std::wstring hertzText(float hz)
{
    if (hz < 10.0f)
        return wstringWithFormat(L"%1.2fHz", static_cast<double>(hz));
    if (hz < 100.0f)
        return wstringWithFormat(L"%1.1fHz", static_cast<double>(hz));
    if (hz < 1000.0f)
        return wstringWithFormat(L"%1.0fHz", static_cast<double>(hz));
    return wstringWithFormat(L"%1.2fKHz", static_cast<double>(hz / 1000.0f));
}
} // namespace

FxMoogRingModulator::FxMoogRingModulator() : FxBase(kMoogRingModulatorParameters, Count)
{
    drive.setCoefficient(kMoogRingModulatorGlideShare);
    mix.setCoefficient(kMoogRingModulatorGlideShare);
    carrier.setCoefficient(kMoogRingModulatorGlideShare);
    // The glide starts from an audible-rate value instead of zero and moves to the knob's
    // frequency once samples run.
    carrier.jumpTo(kCarrierStartHz);
    valueTextFollowsRows = true;
    setApplicationOrder(kMoogRingModulatorOrder);
    start();
}

float FxMoogRingModulator::lfoRateFor(float knob)
{
    return static_cast<float>(24.9 * static_cast<double>(audioTaper(knob)) + 0.1);
}

// With a taper running from 0 to 1, the high range covers 30 to 120, 120 to 1000 and 1000 to 4000
// Hz, the low range 0.6 to 2.5, 2.5 to 20 and 20 to 80 Hz. Each segment's offset is the nominal
// end of the one below, so changing one constant means changing its neighbour, or the pitch jumps
// at the joint.
float FxMoogRingModulator::carrierFor(float knob, bool high)
{
    // Three segments of the knob, each on the audio taper; the top one runs a
    // little past its nominal end, as (1 - 0.666) x 3 is above 1.
    const auto x = static_cast<double>(knob);
    if (x < 0.333)
    {
        const float t = audioTaper(3.0f * knob);
        return high ? 90.0f * t + 30.0f : static_cast<float>(1.9 * static_cast<double>(t) + 0.6);
    }
    if (x < 0.666)
    {
        const float t = audioTaper(static_cast<float>((x - 0.333) * 3.0));
        return high ? 880.0f * t + 120.0f : static_cast<float>(17.5 * static_cast<double>(t) + 2.5);
    }
    const float t = audioTaper(static_cast<float>((x - 0.666) * 3.0));
    return high ? 3000.0f * t + 1000.0f : 60.0f * t + 20.0f;
}

void FxMoogRingModulator::applyParameter(int index, float x)
{
    switch (index)
    {
    // At full knob the carrier target moves between 0.6 and 1.4 times its centre, so 1000 Hz
    // swings from 600 to 1400 Hz.
    case Amount: amount = static_cast<float>(0.4 * static_cast<double>(x)); break;
    case Wave: wave = x; break;
    case LfoRate: lfoRate = lfoRateFor(x); break;
    // The knob spans -5 to +10 dB: 0.5 gives 2.5 dB, a gain of about 1.33.
    case Drive: drive.setTarget(static_cast<float>(std::pow(10.0, (15.0 * static_cast<double>(x) - 5.0) / 20.0))); break;
    case Mix: mix.setTarget(x); break;
    // Range keeps no field of its own. highRange() reads the stored knob value rather than x, so
    // that value must already be the new one when this runs.
    case Range: applyParameter(Carrier, value(Carrier)); break;
    case Carrier: carrierHz = carrierFor(x, highRange()); break;
    default: break;
    }
}

void FxMoogRingModulator::processChannel(float* in, float* out, int n)
{
    // The drive stages run on the output buffer, so the caller's input stays as given.
    for (int i = 0; i < n; ++i)
        out[i] = drive.step() * in[i];
    highPass.HPF_Process(out, out, n);
    curve.processBlocked(out, out, n);
    for (int i = 0; i < n; ++i)
    {
        const float m = mix.step();
        auto l = static_cast<float>(lfoCounter.cosine(lfoRate));
        // With a steepness of 4, a cosine of 0.1 becomes 0.4 and anything beyond 0.25 in size is
        // held at full swing.
        if (!row(Wave).law.isOn(wave))
            l = std::clamp(kSquareSteepness * l, -1.0f, 1.0f);
        lfoCounter.advance(lfoRate);
        // The oscillator moves the glide's target, not the frequency itself, so the steps of the
        // square wave reach the carrier smoothed.
        carrier.setTarget((1.0f + amount * l) * carrierHz);
        const float hz = carrier.step();
        // The phase is read before the counter advances, and both use the same glided frequency.
        const float c = std::cos(carrierCounter.phaseInOrder(hz));
        carrierCounter.advance(hz);
        out[i] = tremoloBlend(out[i], m, c);
    }
}

std::wstring FxMoogRingModulator::customText(int index, float x)
{
    const float held = row(index).law.held(x);
    if (index == LfoRate)
    {
        const float hz = lfoRateFor(held);
        return wstringWithFormat(hz < 10.0f ? L"%1.2fHz" : L"%1.1fHz", static_cast<double>(hz));
    }
    // LfoRate and Carrier are the rows with a custom law, so what is left here is the carrier.
    return hertzText(carrierFor(held, highRange()));
}

IFxCommon::TypeAndValueList FxMoogRingModulator::getParameterTypeAndValueList(int index)
{
    if (index == Wave || index == Range)
        return {1, {0.0f, 1.0f}};
    return FxBase::getParameterTypeAndValueList(index);
}

void FxMoogRingModulator::reset()
{
    clearBrokenStates(highPass, curve);
}
