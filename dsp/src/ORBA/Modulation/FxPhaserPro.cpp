/*
 * Sweeps a four-section phaser per channel with a selectable shape. For each sample runChannel
 * asks sweepAt for a value, turns it into an all-pass coefficient, advances the counter and runs
 * the core with the scaled feedback. The shapes are computed from the core's position and the
 * current rate, so they hold no state of their own and a mode change takes effect at the current
 * position.
 */
#include "ORBA/Modulation/FxPhaserPro.h"

#include "ORBA/Modulation/PhaserKnobs.h"
#include "Tables/Taper.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr ParameterRow kPhaserProParameters[FxPhaserPro::Count] = {
    {nullptr, 0.3f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.3f, law::custom()},
};
// The order must match Mode, because customText uses the enum value as the index.
constexpr const wchar_t* kPhaserProModeNames[] = {L"NORM", L"RISE", L"FALL", L"STEP"};
constexpr int kPhaserProRateTaper = 1;
// Share of the period the ramp takes before it returns.
constexpr float kFallShare = 0.9f;
constexpr float kRiseShare = 0.1f;
} // namespace

FxPhaserPro::FxPhaserPro() : PairedPhaserFrame(kPhaserProParameters, Count)
{
    valueTextFollowsRows = true;
    start();
}

// Each limit belongs to the mode above it: 0.4f is already Rise, 0.5f Fall and 0.6f Step. The
// values 0, 0.45, 0.55 and 1 in the value list fall into one band each.
FxPhaserPro::Mode FxPhaserPro::modeOf(float x)
{
    const auto wide = static_cast<double>(x);
    if (wide < 0.4)
        return Mode::Norm;
    if (x < 0.5f)
        return Mode::Rise;
    if (wide < 0.6)
        return Mode::Fall;
    return Mode::Step;
}

void FxPhaserPro::applyParameter(int index, float x)
{
    switch (index)
    {
    // A taper gain from 0 to 1 gives 1 to 10 Hz. The lower end also keeps the divisions by rate in
    // sweepAt away from zero.
    case Rate: rate = static_cast<float>(9.0 * static_cast<double>(taperGain(kPhaserProRateTaper, x)) + 1.0); break;
    case SweepWidth: width = phaserknobs::sweepWidth(x); break;
    case Resonance: feedback = phaserknobs::resonance(x); break;
    case SweepMode: sweepMode = modeOf(x); break;
    default: break;
    }
}

std::wstring FxPhaserPro::customText(int, float x)
{
    return kPhaserProModeNames[static_cast<int>(modeOf(x))];
}

IFxCommon::TypeAndValueList FxPhaserPro::getParameterTypeAndValueList(int index)
{
    if (index == SweepMode)
        return {1, {0.0f, 0.45f, 0.55f, 1.0f}};
    return PairedPhaserFrame::getParameterTypeAndValueList(index);
}

float FxPhaserPro::sweepAt(const PhaserCore& phaser) const
{
    const int n = phaser.position();
    switch (sweepMode)
    {
    case Mode::Norm: return phaser.sine(rate);
    case Mode::Rise:
    case Mode::Fall:
    {
        // The rate is at least 1 Hz, so the period spans many samples; the
        // guards only keep the divisions defined.
        const int period = std::max(2, static_cast<int>(sampleRate / rate));
        const float share = sweepMode == Mode::Fall ? kFallShare : kRiseShare;
        // At 48 kHz and 2 Hz the period is 24000 samples. The sweep value climbs for about 21600
        // of them in Fall and 2400 in Rise, then comes back down over the rest.
        const int ramp = std::clamp(static_cast<int>(static_cast<float>(period) * share), 1, period - 1);
        const int f = n % period;
        const float level = f < ramp ? static_cast<float>(f) / static_cast<float>(ramp)
                                     : 1.0f - static_cast<float>((f - ramp) % (period - ramp)) /
                                                  static_cast<float>(period - ramp);
        return 2.0f * level - 1.0f;
    }
    case Mode::Step:
    {
        // At 48 kHz and 2 Hz half is 12000. The distance climbs from 0 to 12000 and back, so t
        // runs from -1 to 1 and the result from +1 down to -1: at m = 6000 it is 0. Rounding to
        // thirds gives the seven levels.
        const float half = sampleRate / (2.0f * rate);
        const int m = n % std::max(1, static_cast<int>(2.0f * half));
        const float distance = half - std::fabs(static_cast<float>(m) - half);
        const auto t = static_cast<float>(static_cast<double>(distance) * static_cast<double>(2.0f / half) - 1.0);
        return std::round(-3.0f * t) / 3.0f;
    }
    }
    return 0.0f;
}

void FxPhaserPro::runChannel(PhaserCore& phaser, const float* in, float* out, int n)
{
    const bool shaped = sweepMode != Mode::Norm;
    for (int i = 0; i < n; ++i)
    {
        const float a = PhaserCore::coefficient(sweepAt(phaser), width, PhaserCore::kBaseCoefficient);
        phaser.advance(rate);
        // Kept for coefficientNow() alone; both channels write it, so it shows the one that ran
        // last.
        lastCoefficient = a;
        // Here a feedback of 0.6 acts as 0.69 for the shaped sweeps.
        const float fed = shaped ? static_cast<float>(static_cast<double>(feedback) * static_cast<double>(phaser.last()) *
                                                      kShapedFeedbackBoost)
                                 : feedback * phaser.last();
        // The input gain of the circuit is 1.
        out[i] = phaser.run(in[i], fed, a, kSections);
    }
}
