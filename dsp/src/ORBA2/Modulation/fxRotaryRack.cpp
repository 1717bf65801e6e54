/*
 * Runs a rotary speaker on one mono drive signal: shelves, a biased curve and a DC blocker, then a
 * crossover whose low band swells with the drum while the rest goes through the moving horn taps.
 * Parameter changes store targets and filter settings. processPiece renders the rotors into the
 * work buffers first, because the later stages read them, and glides the gains per sample. The
 * rotors get their rates from updateTargetRate, and restartRotors starts them over after a reset
 * or a new sample rate.
 */
#include "ORBA2/Modulation/fxRotaryRack.h"
#include "Core/Glide.h"

#include "Core/StringFormat.h"
#include "Core/UnitRange.h"
#include "Tables/Taper.h"

#include <algorithm>
#include <cmath>

namespace
{
using RotaryRack = fxRotaryRack;

constexpr ParameterRow kRotaryRackParameters[RotaryRack::Count] = {
    {nullptr, 1.0f, law::onOff(L"Fast", L"Slow", SwitchRule::AtLeast)},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::linear(800.0f, 400.0f, L" Hz", 0)},
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.0f, law::linear(90.0f, 0.0f, L"", 0)},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.3f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::linear(20.0f, -10.0f)},
};
// Acceleration comes before Speeds because it merely stores its time: the Speeds case then hands
// it, with the fresh speeds, to the rotors.
constexpr int kRotaryRackOrder[RotaryRack::Count] = {
    RotaryRack::Drive,        RotaryRack::Crossover, RotaryRack::HornSwell, RotaryRack::StereoPhase,
    RotaryRack::Balance,      RotaryRack::Doppler,   RotaryRack::Eq,        RotaryRack::SpeedSwitch,
    RotaryRack::Acceleration, RotaryRack::Speeds,    RotaryRack::DryWet};
constexpr double kRotaryRackTapSeconds[RotaryRack::kTaps] = {0.0005, 0.0015, 0.003, 0.003};
constexpr float kRotaryRackBlockerHz = 5.0f;
constexpr float kRotaryRackTapGains[RotaryRack::kTaps] = {0.7f, 0.3f, 0.1f, 0.1f};
constexpr float kRotaryRackLevelShare = 0.01f;
constexpr float kDriveShare = 0.001f;
} // namespace

fxRotaryRack::fxRotaryRack() : PairChunkFrame(kRotaryRackParameters, Count)
{
    driveCurve.setPoly4Bias(1.0f, 1.0f, 0.1f, -0.61768f, 0.83328f, 0.47988397f, -1.7458496f, -1.4632617f, 0.82414556f,
                            1.0662631f);
    driveCurve.poly4SetCurve(0);
    // The block path's work room is made here, so no piece allocates.
    for (FiltBiquad* f : {&crossoverL, &crossoverR, &lowShelfL, &lowShelfR, &highShelfL, &highShelfR, &hornPeakL,
                          &hornPeakR, &eqLowL, &eqLowR, &eqHighL, &eqHighR})
        f->reserveBlock(kMaxChunkSamples);
    setApplicationOrder(kRotaryRackOrder);
    start();
}

float fxRotaryRack::slowSpeed(float knob)
{
    const float x = clampUnit(knob);
    if (x <= 0.5f)
        return 0.5f + 0.35f * (2.0f * x);
    return 0.85f + 1.15f * (2.0f * (x - 0.5f));
}

float fxRotaryRack::fastSpeed(float knob)
{
    const float x = clampUnit(knob);
    if (x <= 0.5f)
        return 2.01f + 4.69f * std::min(1.0f, taperGain(5, 2.0f * x));
    return 6.7f + 3.3f * (2.0f * (x - 0.5f));
}

void fxRotaryRack::restartRotors()
{
    for (LFO* horn : {&hornSineLeft, &hornCosineLeft, &hornSineRight, &hornCosineRight})
    {
        horn->reset();
        horn->setType(horn == &hornCosineLeft || horn == &hornCosineRight ? 6 : 1);
        horn->setSampleRate(sampleRate);
    }
    drum.reset();
    drum.setSampleRate(sampleRate);
    drum.setType(1);
    drum.setDepth(1.0f);
}

void fxRotaryRack::prepareForRate()
{
    // At 44.1 kHz the line holds 220 samples, while the farthest tap reaches 132.3 + 21.6, about
    // 154. The Doppler excursion is also counted in samples but is set in applyParameter, so a new
    // rate needs that knob applied again.
    hornLength = std::max(2, static_cast<int>(sampleRate * 0.005f));
    for (RingDelayLine* horn : {&hornL, &hornR})
    {
        horn->prepare(hornLength);
        horn->reset();
        horn->rewind();
    }
    restartRotors();
    for (int k = 0; k < kTaps; ++k)
        tapBase[k] = static_cast<float>(kRotaryRackTapSeconds[k]) * sampleRate;
    hornPeakL.setPK(14.0f, 2000.0f, 1.0f);
    hornPeakR.setPK(14.0f, 2000.0f, 1.0f);
    for (FiltOnePole* blocker : {&driveBlockerL, &driveBlockerR})
        blocker->DCBlockSetFc(kRotaryRackBlockerHz);
}

// The glided gains are left where they are, so playing on after a reset brings no fade-in.
void fxRotaryRack::reset()
{
    for (RingDelayLine* horn : {&hornL, &hornR})
    {
        horn->reset();
        horn->rewind();
    }
    restartRotors();
    // Filter states carry on, unless a non-finite sample broke them.
    for (FiltBiquad* f : {&crossoverL, &crossoverR, &lowShelfL, &lowShelfR, &highShelfL, &highShelfR, &hornPeakL,
                          &hornPeakR, &eqLowL, &eqLowR, &eqHighL, &eqHighR})
        if (!f->stateIsFinite())
            f->reset();
    for (FiltOnePole* blocker : {&driveBlockerL, &driveBlockerR})
        if (!blocker->stateIsFinite())
            blocker->reset();
}

// Picks one speed and sends it to the horn rotors alike, which keeps sine and cosine in step. With
// the acceleration at 1400 ms, the slow side uses 2100 ms. The drum gets 0.8 of the rate: 6.7 Hz
// at the horn is 5.36 Hz at the drum.
void fxRotaryRack::updateTargetRate()
{
    float ms = accelerationMs;
    float horn = fast;
    if (!fastOn)
    {
        horn = slow;
        ms = 1.5f * accelerationMs; // slowing down takes longer
    }
    for (LFO* h : {&hornSineLeft, &hornCosineLeft, &hornSineRight, &hornCosineRight})
        h->setRate(horn);
    drum.setRate(0.8f * horn);
    for (LFO* l : {&hornSineLeft, &hornCosineLeft, &hornSineRight, &hornCosineRight, &drum})
        l->setRotaryAcceleration(ms);
}

void fxRotaryRack::applyParameter(int index, float x)
{
    switch (index)
    {
    case SpeedSwitch:
        fastOn = x >= 0.5f;
        updateTargetRate();
        break;
    case Speeds:
        slow = slowSpeed(x);
        fast = fastSpeed(x);
        updateTargetRate();
        break;
    case Acceleration: accelerationMs = 1500.0f * (1.0f - x) + 500.0f; break;
    case Balance:
        drumLevel = 1.0f - x;
        hornLevel = x;
        break;
    case Crossover: crossoverHz = (x - 0.5f) * 2.0f * 400.0f + 800.0f; break;
    // The swell falls as the knob rises, from 0.55 at 0 to 0.2 at 1; staying below 1, it keeps the
    // horn's gain positive through the whole turn.
    case HornSwell: hornSwell = 0.35f * (1.0f - x) + 0.2f; break;
    case StereoPhase:
        hornSineRight.setPhase(pi * 0.5f * x);
        hornCosineRight.setPhase(pi * 0.5f * x);
        break;
    case Doppler: excursion = (0.00029f * x + 0.0002f) * sampleRate; break;
    // The gain climbs from -3 to +16 dB while both shelves cut by up to 8 dB, which holds back
    // part of the added level. At x = 0.5 that is +6.5 dB, a gain of 2.11, against -4 dB per
    // shelf.
    case Drive:
    {
        const float db = 19.0f * x - 3.0f;
        driveGain = std::pow(10.0f, db / 20.0f);
        for (FiltBiquad* f : {&lowShelfL, &lowShelfR})
            f->setLS(-8.0f * x, 800.0f, 2.0f);
        for (FiltBiquad* f : {&highShelfL, &highShelfR})
            f->setHS(-8.0f * x, 800.0f, 2.0f);
        break;
    }
    // Both gains are full at the middle, and off it one of them falls in a straight line: 0.25
    // gives wet 0.5 and dry 1, 0.75 gives wet 1 and dry 0.5.
    case DryWet:
        wetLevel = x <= 0.5f ? static_cast<float>(2.0 * static_cast<double>(x)) : 1.0f;
        dryLevel = x <= 0.5f ? 1.0f : static_cast<float>(1.0 - 2.0 * (static_cast<double>(x) - 0.5));
        break;
    // Fully up, the EQ is flat; fully down, it lifts 200 Hz by 18 dB and cuts 2 kHz by 9 dB.
    case Eq:
        for (FiltBiquad* f : {&eqLowL, &eqLowR})
            f->setPK(18.0f * (1.0f - x), 200.0f, 0.7f);
        for (FiltBiquad* f : {&eqHighL, &eqHighR})
            f->setPK(-9.0f * (1.0f - x), 2000.0f, 1.0f);
        break;
    default: break;
    }
}

void fxRotaryRack::runHorn(RingDelayLine& horn, float* signal, const float* sine, const float* cosine, int n)
{
    const float top = horn.longestDelay();
    for (int j = 0; j < n; ++j)
    {
        // Written before the taps are read, so a distance of 0 is this very sample.
        horn.write(signal[j]);
        float sum = 0.0f;
        const float swing[kTaps] = {excursion * sine[j], -excursion * sine[j], excursion * cosine[j],
                                    -excursion * cosine[j]};
        // The order of arguments matters below: std::max returns its first one when the comparison
        // with a NaN fails, so 0.0f has to stand first.
        for (int k = 0; k < kTaps; ++k)
        {
            // The taps stay within the line: 0.01 .. 3.49 ms at most, on a 5 ms line
            // (a swing that is not a number reads the newest sample).
            const float distance = std::min(std::max(0.0f, tapBase[k] + swing[k]), top);
            sum += kRotaryRackTapGains[k] * horn.readHeldBehindNewest(distance);
        }
        signal[j] = sum * (1.0f - hornSwell * sine[j]);
    }
}

void fxRotaryRack::processPiece(float* const* in, float* const* out, int n, bool stereo)
{
    // The right rotors turn for mono input too, so they have not fallen behind the left ones when
    // stereo returns.
    hornSineLeft.getVectorRotary(sineL, n);
    hornCosineLeft.getVectorRotary(cosineL, n);
    hornSineRight.getVectorRotary(sineR, n);
    hornCosineRight.getVectorRotary(cosineR, n);
    drum.getVectorRotary(drumTurn, n);

    for (int i = 0; i < n; ++i)
    {
        const float mono = stereo ? 0.5f * (in[0][i] + in[1][i]) : in[0][i];
        driveNow = gliderule::InFloat::next(driveNow, driveGain, kDriveShare);
        x[i] = mono * driveNow;
        y[i] = x[i];
    }
    struct Channel
    {
        float* signal;
        float* drumBand;
        FiltBiquad *low, *high, *crossover, *hornPeak;
        FiltOnePole* blocker;
    };
    const Channel channels[2] = {{x, drumL, &lowShelfL, &highShelfL, &crossoverL, &hornPeakL, &driveBlockerL},
                                 {y, drumR, &lowShelfR, &highShelfR, &crossoverR, &hornPeakR, &driveBlockerR}};
    for (int c = 0; c < (stereo ? 2 : 1); ++c)
    {
        const Channel& ch = channels[c];
        ch.low->vDSP_process(ch.signal, ch.signal, n);
        ch.high->vDSP_process(ch.signal, ch.signal, n);
        driveCurve.vDSP_poly4BiasProcess(ch.signal, ch.signal, n);
        ch.blocker->DCBlockProcess(ch.signal, ch.signal, n);
        // The Crossover case merely stores its frequency, so the filter is set here for the piece.
        ch.crossover->setLP(0.0f, crossoverHz, 0.7f);
        ch.crossover->vDSP_process(ch.signal, ch.drumBand, n);
        for (int i = 0; i < n; ++i)
        {
            // Subtracting the low band leaves the horn band, so the two add up to the full signal.
            // This has to happen before the drum band is scaled below; at a drumTurn of 0 that
            // gain is -3 dB.
            ch.signal[i] -= ch.drumBand[i];
            // -9 dB at the back of the drum's turn, +3 dB at its front.
            ch.drumBand[i] *= std::pow(10.0f, (kDrumSwellDb * 2.0f * drumTurn[i] - kDrumSwellDb) / 20.0f);
        }
        ch.hornPeak->vDSP_process(ch.signal, ch.signal, n);
    }
    runHorn(hornL, x, sineL, cosineL, n);
    if (stereo)
        runHorn(hornR, y, sineR, cosineR, n);

    for (int i = 0; i < n; ++i)
    {
        hornNow = gliderule::InFloat::next(hornNow, hornLevel, kRotaryRackLevelShare);
        drumNow = gliderule::InFloat::next(drumNow, drumLevel, kRotaryRackLevelShare);
        x[i] = drumNow * drumL[i] + hornNow * x[i];
        if (stereo)
            y[i] = drumNow * drumR[i] + hornNow * y[i];
    }
    eqLowL.vDSP_process(x, x, n);
    eqHighL.vDSP_process(x, x, n);
    if (stereo)
    {
        eqLowR.vDSP_process(y, y, n);
        eqHighR.vDSP_process(y, y, n);
    }
    for (int i = 0; i < n; ++i)
    {
        dryNow = gliderule::InFloat::next(dryNow, dryLevel, kRotaryRackLevelShare);
        wetNow = gliderule::InFloat::next(wetNow, wetLevel, kRotaryRackLevelShare);
        // The dry part is read from the input here, so no earlier stage may write to out in case
        // the two share memory.
        out[0][i] = wetNow * kWetTrim * x[i] + dryNow * in[0][i];
        if (stereo)
            out[1][i] = wetNow * kWetTrim * y[i] + dryNow * in[1][i];
    }
}

std::wstring fxRotaryRack::customText(int index, float stored)
{
    const float x = clampUnit(stored);
    switch (index)
    {
    case Speeds:
        return wstringWithFormat(L"%1.2f : %1.2f (Hz)", static_cast<double>(slowSpeed(x)),
                                 static_cast<double>(fastSpeed(x)));
    case Balance:
        return wstringWithFormat(L"Drum %1.0f%%  Horn %1.0f%%", static_cast<double>(100.0f * (1.0f - x)),
                                 static_cast<double>(100.0f * x));
    // The text shows the knob's shares, not the gains: at 0.5 it reads 50% and 50%, while both
    // gains are 1.
    case DryWet:
        return wstringWithFormat(L"Dry %1.0f%%  Wet %1.0f%%", static_cast<double>(100.0f * (1.0f - x)),
                                 static_cast<double>(100.0f * x));
    default: break;
    }
    return FxBase::customText(index, stored);
}

std::wstring fxRotaryRack::getParameterText(int index, float value)
{
    if (index == SpeedSwitch)
        return value >= 0.5f ? L"Fast" : L"Slow";
    return FxBase::getParameterText(index, value);
}

IFxCommon::TypeAndValueList fxRotaryRack::getParameterTypeAndValueList(int index)
{
    return {index == SpeedSwitch ? 1 : 0, {0.0f, 1.0f}};
}
