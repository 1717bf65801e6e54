/*
 * Builds a dry voice and four octave voices from one input and sums them, with an optional detuned
 * copy on top. For each piece of a block, attackStage() fills the dry voice, shiftVoices() derives
 * the octaves from it, and levels, low-passes and detune follow in that order. The voices buffers
 * are shared and rewritten in place, so moving a step changes what later ones hear. The smoother
 * and the detune line keep running while unheard, so switching them in finds them current.
 * voicesBroken gathers non-finite results until the shifters are restarted.
 */
#include "ORBA/Modulation/fxPOG2PolyOctaver.h"

#include "Common/Modulation/ShiftedVoiceGain.h"
#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"
#include "Core/Glide.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "Core/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr const wchar_t* kPOG2PolyOctaverModeNames[] = {L"BYPASS", L"ATTACK", L"ATTACK+LP", L"ATTACK+LP+DETUNE"};
constexpr const wchar_t* kQNames[] = {L"0.7", L"1.0", L"2.0", L"4.0"};
constexpr float kQs[] = {0.7f, 1.0f, 2.0f, 4.0f};

constexpr ParameterRow kPOG2PolyOctaverKnobs[fxPOG2PolyOctaver::KnobCount] = {
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()}, {nullptr, 0.0f, law::custom()},
    {nullptr, 0.0f, law::custom()}, {nullptr, 0.0f, law::tenths()}, {nullptr, 1.0f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
};

// Mode 1 needs no constant: it is the case where neither the bypass copy nor the dry low-pass
// runs.
constexpr int kBypass = 0;
constexpr int kAttackLowPass = 2;
constexpr int kAttackLowPassDetune = 3;

constexpr float kPOG2PolyOctaverDepthSeconds = 0.002f;
// The centre lies 0.1 ms above the largest depth, so the swept delay stays positive: at 44100 Hz
// and full depth its low point is 92.61 - 88.2 = 4.41 samples.
constexpr double kPOG2PolyOctaverCentreSeconds = 0.0021;
constexpr float kModulationHz = 2.0f;
// Each sample covers 0.05 % of the remaining distance, a time constant of about 2000 samples, or
// 45 ms at 44100 Hz.
constexpr double kPOG2PolyOctaverDepthShare = 0.0005; // per sample
constexpr float kPOG2PolyOctaverPi = 3.14159265f;
constexpr float kDecay = 0.1f;

// One of four steps: the outer thresholds compare in double, the middle one in float.
int stepFor(float x)
{
    // The listed values 0, 0.3, 0.6 and 1 fall into steps 0, 1, 2 and 3. As a double, 0.2f lies
    // just above 0.2 and so already gives step 1; 0.8f gives step 3 in the same way.
    const double v = x;
    if (v < 0.2)
        return 0;
    if (x < 0.5f)
        return 1;
    return v < 0.8 ? 2 : 3;
}
} // namespace

fxPOG2PolyOctaver::fxPOG2PolyOctaver() : FxBase(kPOG2PolyOctaverKnobs, KnobCount)
{
    valueTextFollowsRows = true;
    for (AutoBuffer& v : voices)
        v.growTo(kMaxChunkSamples);
    detuned.growTo(kMaxChunkSamples);
    smoothed.growTo(kMaxChunkSamples);
    start();
}

int fxPOG2PolyOctaver::modeFor(float x)
{
    return stepFor(x);
}

float fxPOG2PolyOctaver::qFor(float x)
{
    return kQs[stepFor(x)];
}

float fxPOG2PolyOctaver::attackMakeUp(float x)
{
    // Zero means the attack stage is out, hence unity. Above zero the gain runs from -10 to +10
    // dB: 0.5 gives 1.0, while a knob just above 0 gives about 0.32.
    if (x == 0.0f)
        return 1.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>((20.0f * x - 10.0f) / 20.0f)));
}

void fxPOG2PolyOctaver::prepareForRate()
{
    const float rate = LibCommon::sampleRate;
    // The smoother is a shifter as well, held at 0 semitones, so it is prepared with the four
    // octaves.
    const std::pair<PvShifterFrame*, float> shifters[] = {
        {&up12, 12.0f}, {&up24, 24.0f}, {&down12, -12.0f}, {&down24, -24.0f}, {&smoother, 0.0f}};
    for (const auto& [shifter, semitones] : shifters)
    {
        shifter->setSampleRate(rate);
        shifter->reserve(kMaxChunkSamples);
        shifter->reset();
        shifter->setSemitone(semitones);
    }
    smoother.setDecay(kDecay);
    smoother.setAttack(1.0f);
    line.reset();
    line.rewind();
    centreDelay = static_cast<float>(kPOG2PolyOctaverCentreSeconds * static_cast<double>(rate));
    voicesBroken = false;
}

void fxPOG2PolyOctaver::applyParameter(int index, float x)
{
    // The level knobs' numbers double as indices into levels, which processBlock() reads by voice
    // number. The two enumerations therefore have to keep the same order.
    if (index >= DryLevel && index <= TwoOctavesUp)
    {
        levels[static_cast<size_t>(index)] = x;
        return;
    }
    switch (index)
    {
        case Mode: currentMode = modeFor(x); break;
        case FilterQ:
            q = qFor(x);
            // A design needs both cutoff and Q, so a change of either knob redesigns all the
            // low-passes with the other's stored value.
            designLowPasses();
            break;
        case Attack:
        {
            attackKnob = x;
            // The coefficient falls by four decades over the knob: 0 gives 1, 0.5 gives 0.01 and 1
            // gives 0.0001. The clamp holds rounding inside those ends.
            const float coefficient = static_cast<float>(std::pow(10.0, static_cast<double>(-4.0f * x)));
            smoother.setAttack(std::clamp(coefficient, 0.0001f, 1.0f));
            smoother.setDecay(kDecay);
            makeUp = attackMakeUp(x);
            break;
        }
        case Cutoff:
            cutoff = 3000.0f * x + 1000.0f;
            designLowPasses();
            break;
        case Detune:
            // Anything above 0 switches the detuned copy on. At 0 the target is 0 too, so the
            // depth glides down unheard.
            detuneOn = x > 0.0f;
            depthTarget = LibCommon::sampleRate * kPOG2PolyOctaverDepthSeconds * x;
            break;
        default: break;
    }
}

void fxPOG2PolyOctaver::designLowPasses()
{
    for (FiltBiquad& f : lowPasses)
        f.setLP(0.0f, cutoff, q);
}

void fxPOG2PolyOctaver::process(const ProcessParam& param)
{
    // Long host blocks run in pieces: the shifters restart only when the
    // host's block length changes, not between the pieces.
    for (PvShifterFrame* shifter : {static_cast<PvShifterFrame*>(&down24), static_cast<PvShifterFrame*>(&down12),
                                    static_cast<PvShifterFrame*>(&up12), static_cast<PvShifterFrame*>(&up24),
                                    static_cast<PvShifterFrame*>(&smoother)})
        shifter->setHostBlockLength(param.iSamples);
    // Only the first input is processed; with two channels the second output is a copy of the
    // first.
    processPairWithFade(param, [&](int channels) {
        forEachPiece(param.iSamples, [&](int at, int n) { processBlock(param.ppInputs[0] + at, param.ppOutputs[0] + at, n); });
        if (channels == 2)
            vops::copy(param.ppOutputs[0], param.ppOutputs[1], param.iSamples);
    });
}

void fxPOG2PolyOctaver::attackStage(const float* x, int n)
{
    float* dry = voices[Dry].data;
    // The smoother reads this copy, and its result may then overwrite it, so x itself stays
    // untouched for the bypass copy in processBlock().
    vops::copy(x, dry, n);
    smoother.process(dry, smoothed.data, n);
    if (attackKnob == 0.0f)
        return; // plain input: the smoother runs only to stay current
    // The smoothed voice needs the same lift as the octaves; at an Attack of 0.5 the make-up is 1
    // and the gain is 4.
    const float gain = kShiftedVoiceGain * makeUp;
    for (int i = 0; i < n; ++i)
        dry[i] = gain * smoothed.data[i];
}

void fxPOG2PolyOctaver::shiftVoices(int n)
{
    const float* dry = voices[Dry].data;
    const std::pair<PvShifterFrame*, Voice> shifters[] = {
        {&down24, Down24}, {&down12, Down12}, {&up12, Up12}, {&up24, Up24}};
    // A gain of 1 leaves the samples as they are: the call serves only as the finite check, since
    // attackStage() applies the smoother's gain itself.
    bool finite = scaleShiftedVoice(smoothed.data, n, 1.0f);
    // The four shifters have read the same dry voice since they were made:
    // one conversion to their internal rate serves them all.
    const float* internal = down24.toInternal(dry, n);
    for (const auto& [shifter, voice] : shifters)
    {
        shifter->processInternal(internal, voices[voice].data, n);
        // The call stands left of the &&, so each voice gets its gain even after an earlier one
        // has failed the check.
        finite = scaleShiftedVoice(voices[voice].data, n, kShiftedVoiceGain) && finite;
    }
    voicesBroken = voicesBroken || !finite;
}

void fxPOG2PolyOctaver::processBlock(const float* x, float* out, int n)
{
    attackStage(x, n);
    shiftVoices(n);
    // This has to follow shiftVoices(): the octaves are still made from the attack stage's output,
    // and only the dry voice goes back to the raw input.
    if (currentMode == kBypass)
        vops::copy(x, voices[Dry].data, n); // the dry voice skips the attack stage
    for (int v = 0; v < VoiceCount; ++v)
    {
        // The levels are applied before the filters and detune(), so the detuned copy follows the
        // levels of the voices it is made from.
        const float level = levels[static_cast<size_t>(v)];
        float* s = voices[v].data;
        for (int i = 0; i < n; ++i)
            s[i] *= level;
    }
    // The mode decides only about the dry voice; the four octaves are low-passed in every mode.
    const bool filterDry = currentMode == kAttackLowPass || currentMode == kAttackLowPassDetune;
    if (filterDry)
        lowPasses[Dry].process(voices[Dry].data, voices[Dry].data, n);
    // The shifted voices' low-passes two at a time, their recursions side by side.
    for (const auto& [a, b] : {std::pair<int, int>{Down24, Down12}, std::pair<int, int>{Up12, Up24}})
    {
        FiltBiquad* left[] = {&lowPasses[a]};
        FiltBiquad* right[] = {&lowPasses[b]};
        FiltBiquad::processCascadePair(left, right, 1, voices[a].data, voices[b].data, voices[a].data, voices[b].data,
                                       n);
    }

    // Called even with the detune off, to keep its state moving. In that case detuned is not
    // written and holds old samples, which is why the sum below adds it only under detuneOn.
    detune(voices[Up12].data, voices[Up24].data, voices[Dry].data, detuned.data, n);

    const float* d = voices[Dry].data;
    const float* a = voices[Down24].data;
    const float* b = voices[Down12].data;
    const float* c = voices[Up12].data;
    const float* e = voices[Up24].data;
    for (int i = 0; i < n; ++i)
        out[i] = d[i] + a[i] + b[i] + c[i] + e[i];
    if (detuneOn)
        for (int i = 0; i < n; ++i)
            out[i] += detuned.data[i];
}

float fxPOG2PolyOctaver::nextDelaySamples() const
{
    const float rate = LibCommon::sampleRate;
    // Takes one glide step without storing it, so the result is the delay detune() will use for
    // its next sample.
    const float d = static_cast<float>(static_cast<double>(depth)
                                       + kPOG2PolyOctaverDepthShare * static_cast<double>(depthTarget - depth));
    return std::cos(static_cast<float>(counter) * (2.0f * kPOG2PolyOctaverPi * kModulationHz) / rate) * d + centreDelay;
}

namespace
{
// The smallest count whose next step wraps the sweep to 0: a count c steps to
// 0 when float(c + 1) x 2 Hz reaches the rate, and that product only grows
// with c. 0 when the rate is not a number the sweep can count to.
int sweepWrap(float rate)
{
    // Written as a negated test so that NaN is turned away as well; the upper bound keeps the cast
    // to int below in range.
    if (!(rate > 0.0f && rate < 1.0e9f))
        return 0;
    // The division gives a first guess, and the two loops correct truncation and float rounding.
    // At 44100 Hz the guess of 22050 stands; at 44101 Hz it is also 22050, but 44100 falls short
    // of the rate, so the count goes up to 22051.
    int w = std::max(1, static_cast<int>(rate / kModulationHz));
    while (w > 1 && static_cast<float>(w - 1) * kModulationHz >= rate)
        --w;
    while (!(static_cast<float>(w) * kModulationHz >= rate))
        ++w;
    return w;
}
} // namespace

void fxPOG2PolyOctaver::keepDetuneCurrent(const float* upper12, const float* upper24, const float* dry, int n)
{
    // The glide: once a step leaves the depth where it is, so do all the
    // steps after it, until the target moves.
    for (int i = 0; i < n; ++i)
    {
        const float next = gliderule::InDouble::next(depth, depthTarget, kPOG2PolyOctaverDepthShare);
        if (next == depth)
            break;
        depth = next;
    }
    const float rate = LibCommon::sampleRate;
    const int wrap = sweepWrap(rate);
    if (wrap == 0)
    {
        for (int i = 0; i < n; ++i)
            counter = static_cast<float>(counter + 1) * kModulationHz >= rate ? 0 : counter + 1;
    }
    else
    {
        // Runs of plain steps between the wraps.
        for (int left = n; left > 0;)
        {
            // The wrap itself uses up one sample. The comparison also catches a count left beyond
            // the wrap by a higher sample rate, as prepareForRate() does not clear it.
            if (counter + 1 >= wrap)
            {
                counter = 0;
                --left;
                continue;
            }
            // Stops at wrap - 1 at the latest, so the next pass does the wrap. The test above
            // guarantees at least one step, so the loop ends.
            const int steps = std::min(left, wrap - 1 - counter);
            counter += steps;
            left -= steps;
        }
    }
    // A missing dry voice adds 0, as the swung path does (so a -0 sum still stores +0).
    if (dry != nullptr)
        for (int i = 0; i < n; ++i)
            line.write(upper12[i] + upper24[i] + dry[i]);
    else
        for (int i = 0; i < n; ++i)
            line.write(upper12[i] + upper24[i] + 0.0f);
}

void fxPOG2PolyOctaver::detune(const float* upper12, const float* upper24, const float* dry, float* detunedOut,
                               int n)
{
    const float rate = LibCommon::sampleRate;
    // The dry voice joins the detuned copy only in the last mode; otherwise the copy holds just
    // the two upper octaves.
    const bool withDry = currentMode == kAttackLowPassDetune;
    if (!detuneOn)
    {
        // Nobody hears the swung read: the line, the glide and the sweep's
        // count move on as they would, so switching it on finds them current.
        keepDetuneCurrent(upper12, upper24, withDry ? dry : nullptr, n);
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        depth = gliderule::InDouble::next(depth, depthTarget, kPOG2PolyOctaverDepthShare);
        const float delay =
            std::cos(static_cast<float>(counter) * (2.0f * kPOG2PolyOctaverPi * kModulationHz) / rate) * depth
            + centreDelay;
        // At 44100 Hz the count runs from 0 to 22049, exactly one turn of the 2 Hz cosine, so the
        // wrap leaves no jump in the delay.
        counter = static_cast<float>(counter + 1) * kModulationHz >= rate ? 0 : counter + 1;

        // Written before the read, so the delay counts back from the current sample.
        line.write(upper12[i] + upper24[i] + (withDry ? dry[i] : 0.0f));
        // The read holds the position inside the line, however the delay was reached.
        detunedOut[i] = static_cast<float>(0.5 * line.readBehindNewestInDouble(delay));
    }
}

void fxPOG2PolyOctaver::reset()
{
    clearBrokenStates(lowPasses);
    // The five restart together, because the flag does not tell which voice failed.
    if (voicesBroken)
        for (PvShifterFrame* shifter : std::initializer_list<PvShifterFrame*>{&down24, &down12, &up12, &up24, &smoother})
            shifter->reset();
    voicesBroken = false;
    // One bad sample empties the whole line; a finite line keeps its contents through the reset.
    if (!std::all_of(line.data(), line.data() + line.length(), [](float s) { return std::isfinite(s); }))
        line.reset();
}

std::wstring fxPOG2PolyOctaver::getParameterText(int index)
{
    // Shows the Q in force, whereas customText() names the step for whatever value it is given.
    if (index == FilterQ)
        return wstringWithFormat(L"Q:%1.1f", static_cast<double>(q));
    return FxBase::getParameterText(index);
}

std::wstring fxPOG2PolyOctaver::customText(int index, float x)
{
    const float held = row(index).law.held(x);
    if (index == Mode)
        return kPOG2PolyOctaverModeNames[modeFor(held)];
    if (index == FilterQ)
        return kQNames[stepFor(held)];
    return FxBase::customText(index, x);
}

IFxCommon::TypeAndValueList fxPOG2PolyOctaver::getParameterTypeAndValueList(int index)
{
    if (index == Mode || index == FilterQ)
        return {1, {0.0f, 0.3f, 0.6f, 1.0f}};
    return FxBase::getParameterTypeAndValueList(index);
}
