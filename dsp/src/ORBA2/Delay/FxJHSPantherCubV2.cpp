/*
 * Feeds the low-passed input into a ring whose output returns through four filters, a gate and a
 * soft clipper, then mixes the echo with the dry signal. For each host block process() draws one
 * wander value and moves the EQ before handing over to the base class; processChannel() runs loop,
 * optional sweep and mix in that order. Time, ratio, sync and tempo meet in applyTime(), which
 * only moves the ring's target. The loop's state carries on from block to block.
 */
#include "ORBA2/Delay/FxJHSPantherCubV2.h"
#include "Core/Glide.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "ORBA2/Delay/EchoLineLength.h"

#include <cmath>

namespace
{
constexpr ParameterRow kJHSPantherCubV2Knobs[FxJHSPantherCubV2::Count] = {
    {nullptr, 1.0f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.63f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.0f, law::onOff(L"(PC)BPM ON", L"(PC)BPM OFF", SwitchRule::AtLeast)},
    {nullptr, 0.0f, law::onOff(L"(PC)MOD ON", L"(PC)MOD OFF", SwitchRule::AtLeast)},
    {nullptr, 0.0f, law::onOff(L"(PC)MOD Speed +", L"(PC)MOD Speed -", SwitchRule::AtLeast)},
};

// The ring wanders without a snap, a time constant of 100000 samples.
constexpr GlidingDelayLine::Glide kRingGlide{1e-5, 0.0f, true};

constexpr float kRatioFactors[4] = {1.0f, 0.75f, 0.5f, 0.33333334f};
const wchar_t* const kJHSPantherCubV2RatioTexts[4] = {L"(PC)Ratio Normal", L"(PC)Ratio Dot", L"(PC)Ratio Half",
                                                      L"(PC)Ratio Triplet"};

struct JHSPantherCubV2Knot
{
    float knob;
    float gain;
};
// The gain passes 1 between 0.7 and 0.75; above that, softClip() has to hold the growing repeats.
constexpr JHSPantherCubV2Knot kRepeatKnots[] = {{0.0f, 0.0f},   {0.13f, 0.075f}, {0.25f, 0.15f}, {0.38f, 0.27f},
                                                {0.5f, 0.6f},   {0.57f, 0.78f},  {0.63f, 0.93f}, {0.7f, 0.95f},
                                                {0.75f, 1.04f}, {0.88f, 1.1f},   {1.0f, 1.15f}};

// Below -80 dB the gate sinks towards 0.025, about -32 dB, rather than to 0.
constexpr float kGateThreshold = 1e-4f;
constexpr float kGateClosed = 0.025f;
constexpr float kJHSPantherCubV2Glide = 0.001f; // volume, dry and wet: 1000 samples

int ratioOf(float x)
{
    return x < 0.25f ? 0 : (x < 0.5f ? 1 : (x < 0.75f ? 2 : 3));
}

// The EQ shelf's gain in dB: +7.5 at 0, 0 at 0.5, -7.5 at 1.
float eqGainDb(float e)
{
    // Twice as steep in the middle as outside it; the pieces meet at +5 and -5 dB.
    if (e <= 0.25f)
        return 7.5f - 10.0f * e;
    if (e <= 0.75f)
        return 5.0f - 20.0f * (e - 0.25f);
    return -5.0f - 10.0f * (e - 0.75f);
}
} // namespace

FxJHSPantherCubV2::FxJHSPantherCubV2() : FxBase(kJHSPantherCubV2Knobs, Count), ring(kRingGlide)
{
    ring.prepare(kEchoLineSamples);
    ring.setLargestJitter(wander.high);
    for (AutoBuffer* b : {&dry, &lowPassed, &echoes, &sweep})
        b->growTo(kMaxChunkSamples);
    inputLowPass.reserveBlock(kMaxChunkSamples);
    eqShelf.reserveBlock(kMaxChunkSamples);
    start();
}

float FxJHSPantherCubV2::softClip(float s)
{
    float a = std::fabs(s);
    // The negated test lets NaN through unchanged as well. Above 0.9 the excess is squeezed: 1.9
    // gives 0.9 + 0.708 / 6, about 1.018, and no finite input gets past about 1.042.
    if (!(a > 0.9f))
        return s;
    a = 0.7079458f * (a - 0.9f) / ((a - 0.9f) * 5.0f + 1.0f) + 0.9f;
    return s < 0.0f ? -a : a;
}

float FxJHSPantherCubV2::repeatsGain(float x)
{
    constexpr int kKnots = static_cast<int>(sizeof kRepeatKnots / sizeof kRepeatKnots[0]);
    // Straight lines between knots: 0.6 lies halfway from 0.57 to 0.63 and gives 0.855. Past the
    // last knot the gain stays at 1.15.
    for (int k = 1; k < kKnots; ++k)
    {
        const JHSPantherCubV2Knot& a = kRepeatKnots[k - 1];
        const JHSPantherCubV2Knot& b = kRepeatKnots[k];
        if (x <= b.knob)
            return a.gain + static_cast<float>((x - a.knob) * (1.0f / (b.knob - a.knob))) * (b.gain - a.gain);
    }
    return kRepeatKnots[kKnots - 1].gain;
}

// The knob runs backwards: free time is 1 s at 0, 540 ms at 0.5 and 80 ms at 1. The ratio scales
// free and synced times alike, so 540 ms with factor 0.75 becomes 405 ms.
float FxJHSPantherCubV2::timeSamples(float x)
{
    const float rate = LibCommon::sampleRate;
    const float base =
        synced() ? notes.getBPMTime(1.0f - x, bpm()) * rate : static_cast<float>(rate * ((1.0 - x) * 0.92 + 0.08));
    return base * kRatioFactors[ratio];
}

void FxJHSPantherCubV2::applyTime()
{
    // The ring holds the target below its length ("1/1" at a slow tempo).
    ring.setTarget(timeSamples(value(Time)));
}

// Depth and base are in samples. The base of 2.6 ms exceeds either depth, so an LFO value of -1
// still leaves at least 0.1 ms, and a value of 1 reaches at most 5.1 ms, inside the 6 ms line.
void FxJHSPantherCubV2::applySpeed(float x)
{
    fast = x >= 0.5f;
    const double rate = LibCommon::sampleRate;
    lfo.setRate(fast ? 2.6526f : 1.6578f);
    sweepDepthGoal = static_cast<float>((fast ? 0.0025 : 0.002) * rate);
    lfo.setType(1);
    sweepBase = static_cast<float>(0.0026 * rate);
}

void FxJHSPantherCubV2::applyParameter(int index, float x)
{
    switch (index)
    {
    case Volume: volumeGoal = x; break;
    // Both are unity at 0.5. Towards 0 dry rises to +9 dB while wet falls to nothing; towards 1
    // they trade places. At 0.25 dry is about 1.68 (+4.5 dB) and wet 0.5.
    case Mix:
        if (x <= 0.5f)
        {
            const float u = 2.0f * x;
            dryGoal = std::pow(10.0f, (9.0f - 9.0f * u) / 20.0f);
            wetGoal = u;
        }
        else
        {
            const float v = static_cast<float>(2.0 * (x - 0.5));
            dryGoal = 1.0f - v;
            wetGoal = std::pow(10.0f, 9.0f * v / 20.0f);
        }
        break;
    case Time: applyTime(); break;
    // The ratio has to be in place before applyTime(), which multiplies by it.
    case Ratio:
        ratio = ratioOf(x);
        applyTime();
        break;
    case Repeats: feedback = repeatsGain(x); break;
    case Eq: eqGoal = x; break;
    case Sync:
        syncValue = x;
        applyTime();
        break;
    case Modulation: modulationOn = x >= 0.5f; break;
    case ModulationSpeed: applySpeed(x); break;
    default: break;
    }
}

std::wstring FxJHSPantherCubV2::customText(int index, float x)
{
    switch (index)
    {
    case Volume: return wstringWithFormat(L"(PC)Volume %1.1f", static_cast<double>(10.0f * x));
    case Mix: return wstringWithFormat(L"(PC)Mix %1.1f", static_cast<double>(10.0f * x));
    // Uses 1 - x as timeSamples() does, so the name matches the note played.
    case Time:
        if (synced())
            return notes.getBPMName(1.0f - x);
        return wstringWithFormat(L"(PC)Time %1.0fms",
                                 static_cast<double>(timeSamples(x) / LibCommon::sampleRate * 1000.0f));
    case Ratio: return kJHSPantherCubV2RatioTexts[ratioOf(x)];
    case Repeats: return wstringWithFormat(L"(PC)Feedback %1.1f", static_cast<double>(10.0f * x));
    case Eq: return wstringWithFormat(L"(PC)EQ %1.1f", static_cast<double>(10.0f * x));
    default: return {};
    }
}

void FxJHSPantherCubV2::prepareForRate()
{
    const float rate = LibCommon::sampleRate;
    inputLowPass.setLP(1.0f, 3500.0f, 0.7f);
    loopFilters[0].setHS(-20.0f, 2000.0f, 3.5f);
    loopFilters[1].setHS(-25.0f, 6000.0f, 4.0f);
    loopFilters[2].setPK(1.0f, 380.0f, 0.3f);
    loopFilters[3].setLS(-2.0f, 70.0f, 4.0f);
    eqShelf.setLS(0.0f, 500.0f, 2.3f);
    echoHighPass.setHPF(20.0f);
    // A time constant of 15 ms: a share of about 0.0015 a sample at 44100 Hz.
    gateCoeff = 1.0f - std::exp(-1.0f / (0.015f * rate));

    ring.prepare(echoLineSamplesFor(rate, ring.length()));
    ring.reset();

    lfo.reset();
    lfo.setType(1);
    lfo.setSampleRate(rate);
    lfo.setDepth(1.0f);
    lfo.setRate(1.6578f);

    sweepLine.prepare(static_cast<int>(std::lround(0.006 * rate)));
    sweepLine.reset();
}

void FxJHSPantherCubV2::reset()
{
    ring.reset();
    sweepLine.reset();
    // After a non-finite block: recursive states that broke start again.
    clearBrokenStates(inputLowPass, loopFilters, eqShelf, echoHighPass);
    // last and gate feed themselves, so a NaN in either would never fade.
    if (!std::isfinite(last))
        last = 0.0f;
    if (!std::isfinite(gate))
        gate = 0.0f;
}

// Gliding to a new tempo would take the ring seconds, so it is emptied and jumps; applyTime() must
// set the target first.
void FxJHSPantherCubV2::onBpmChanged()
{
    ring.reset();
    sweepLine.reset();
    applyTime();
    ring.jumpToTarget();
}

void FxJHSPantherCubV2::process(float** inputs, float** outputs, int samples)
{
    if (samples <= 0)
        return;
    // Once per block, not per sample: the ring gets one wander value, and the shelf is designed
    // again from the moved eq.
    ring.setJitter(wander.draw());
    eq = gliderule::InFloat::next(eq, eqGoal, 0.01f);
    eqShelf.setLS(eqGainDb(eq), 500.0f, 2.3f);
    FxBase::process(inputs, outputs, samples);
}

void FxJHSPantherCubV2::runLoop(const float* in, float* echo, int n)
{
    float* low = lowPassed.data;
    inputLowPass.vDSP_process(in, low, n);
    for (int i = 0; i < n; ++i)
    {
        // last is the ring's output one sample earlier, so each repeat passes the filters again
        // and comes back darker.
        float s = feedback * last + low[i];
        for (FiltBiquad& f : loopFilters)
            s = f.tick(s);
        // The gate glides, so faint repeats fade instead of being cut. The clipper sits last
        // before the ring and bounds what is stored even when feedback is above 1.
        const float goal = std::fabs(s) < kGateThreshold ? kGateClosed : 1.0f;
        gate = goal * gateCoeff + (1.0f - gateCoeff) * gate;
        last = ring.tick(softClip(s * gate));
        echo[i] = last;
    }
    // Outside the loop, so the EQ colours the heard echo once and does not build up over the
    // repeats.
    eqShelf.vDSP_process(echo, echo, n);
    echoHighPass.HPF_Process(echo, echo, n);
}

void FxJHSPantherCubV2::sweepEchoes(float* echo, int n)
{
    float* lfoValues = sweep.data;
    lfo.getVector(lfoValues, n);
    for (int i = 0; i < n; ++i)
    {
        // The depth glides so that a change of speed does not make the delay jump.
        sweepDepth = gliderule::InFloat::next(sweepDepth, sweepDepthGoal, 0.01f);
        const float d = lfoValues[i] * sweepDepth + sweepBase;
        // Read before the write, d behind it: one more behind the advanced position.
        sweepLine.write(echo[i]);
        echo[i] = sweepLine.read(d + 1.0f);
    }
}

void FxJHSPantherCubV2::processChannel(float* in, float* out, int n)
{
    float* input = dry.data;
    for (int i = 0; i < n; ++i)
        input[i] = in[i];
    float* echo = echoes.data;
    runLoop(input, echo, n);
    // The loop has already run, so the sweep never feeds back into the repeats.
    if (modulationOn)
        sweepEchoes(echo, n);
    for (int i = 0; i < n; ++i)
    {
        wetGain = gliderule::InFloat::next(wetGain, wetGoal, kJHSPantherCubV2Glide);
        dryGain = gliderule::InFloat::next(dryGain, dryGoal, kJHSPantherCubV2Glide);
        volume = gliderule::InFloat::next(volume, volumeGoal, kJHSPantherCubV2Glide);
        out[i] = (wetGain * kWetTrim * echo[i] + dryGain * input[i]) * volume;
    }
}
