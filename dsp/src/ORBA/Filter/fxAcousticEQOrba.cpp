/*
 * Filters a mono signal through four biquads in series and then applies a gliding output level.
 * Each knob change redesigns one section at once, or moves the level's target. The two peaks need
 * a gain and a frequency from separate knobs, so both values are kept as members and either knob
 * redesigns the peak from the pair.
 */
#include "ORBA/Filter/fxAcousticEQOrba.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"

namespace
{
// At the default 0.5 the gains are 0 dB and the peaks sit at 400 * 0.5 + 100 = 300 Hz and 2300 *
// 0.5 + 500 = 1650 Hz.
constexpr ParameterRow kAcousticEQOrbaKnobs[fxAcousticEQOrba::KnobCount] = {
    {nullptr, 0.5f, law::linear(24.0f, -12.0f, L"dB")},      {nullptr, 0.5f, law::linear(24.0f, -12.0f, L"dB")},
    {nullptr, 0.5f, law::linear(400.0f, 100.0f, L"Hz", 0)},  {nullptr, 0.5f, law::linear(24.0f, -12.0f, L"dB")},
    {nullptr, 0.5f, law::linear(2300.0f, 500.0f, L"Hz", 0)}, {nullptr, 0.5f, law::linear(24.0f, -12.0f, L"dB")},
    {nullptr, 0.5f, law::linear(36.0f, -18.0f, L"dB")},
};

constexpr float kAcousticEQOrbaLowShelfHz = 90.0f;
constexpr float kAcousticEQOrbaHighShelfHz = 3000.0f;
constexpr float kAcousticEQOrbaShelfSlope = 4.0f; // the cookbook slope S = 1
constexpr float kAcousticEQOrbaPeakQ = 0.7f;
constexpr float kLevelStep = 0.01f; // of the remaining distance, per sample

// A knob's dB or Hz law, computed in double from the knob and stored as float.
float lawOf(int index, float x)
{
    // Reading scale and offset from the knob's own row keeps the filter design in step with the
    // table.
    const ParameterLaw& l = kAcousticEQOrbaKnobs[index].law;
    return static_cast<float>(static_cast<double>(x) * l.scale + static_cast<double>(l.offset));
}
} // namespace

fxAcousticEQOrba::fxAcousticEQOrba() : FxBase(kAcousticEQOrbaKnobs, KnobCount)
{
    valueTextFollowsRows = true;
    level.setCoefficient(kLevelStep);
    start();
}

void fxAcousticEQOrba::applyParameter(int index, float value)
{
    switch (index)
    {
    case Low:
        sections[LowShelf].setLS(lawOf(index, value), kAcousticEQOrbaLowShelfHz, kAcousticEQOrbaShelfSlope);
        break;
    case Mid:
        // The stored values start at 0, so the peak has its proper shape only after both the gain
        // and the frequency knob have been applied.
        midGainDb = lawOf(index, value);
        designMid();
        break;
    case MidFrequency:
        midFrequencyHz = lawOf(index, value);
        designMid();
        break;
    case HighMid:
        highMidGainDb = lawOf(index, value);
        designHighMid();
        break;
    case HighMidFrequency:
        highMidFrequencyHz = lawOf(index, value);
        designHighMid();
        break;
    case High:
        sections[HighShelf].setHS(lawOf(index, value), kAcousticEQOrbaHighShelfHz, kAcousticEQOrbaShelfSlope);
        break;
    // These figures repeat the Level row's 36 and -18 instead of using lawOf(), so a new range
    // must be entered in both places. A knob at 0.75 gives 9 dB.
    case Level: level.setTarget(dbToGain(36.0f * value - 18.0f)); break;
    default: break;
    }
}

void fxAcousticEQOrba::designMid()
{
    sections[MidPeak].setPK(midGainDb, midFrequencyHz, kAcousticEQOrbaPeakQ);
}

void fxAcousticEQOrba::designHighMid()
{
    sections[HighMidPeak].setPK(highMidGainDb, highMidFrequencyHz, kAcousticEQOrbaPeakQ);
}

void fxAcousticEQOrba::processChannel(float* in, float* out, int samples)
{
    // The array follows the Section enum, which therefore also fixes the signal order; a new
    // section needs an entry here.
    FiltBiquad* chain[SectionCount] = {&sections[0], &sections[1], &sections[2], &sections[3]};
    FiltBiquad::processCascade(chain, SectionCount, in, out, samples);
    // Works in place on the filtered signal, so it must follow the cascade.
    level.applyGain(out, out, samples);
}

void fxAcousticEQOrba::reset()
{
    // Only the filter histories are cleared. The level keeps its current gain, so no new fade from
    // silence follows a reset.
    clearStates(sections);
}
