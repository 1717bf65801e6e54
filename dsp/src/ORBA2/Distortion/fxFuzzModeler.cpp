/*
 * Mixes a dry signal with a fuzzed one, where one of five circuits does the fuzz and an octave
 * voice can join before or after it. Knobs set targets, and processChannel() glides the mixing
 * weights towards them sample by sample. The pitch-shifted octave enters ahead of the circuit and
 * is distorted with the signal, while the analogue octave is made from the circuit's output. Dry
 * and wet then meet ahead of a five-band equaliser and the output level. Separate buffers keep the
 * dry copy intact throughout.
 */
#include "ORBA2/Distortion/fxFuzzModeler.h"

#include "Common/Modulation/ShiftedVoiceGain.h"
#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "Core/VectorOps.h"

#include <cmath>

namespace
{
// The circuit knob reaches the code unheld: a value outside 0..0.44, negative
// included, selects no circuit rather than the nearest one.
constexpr ParameterLaw unheldCustom()
{
    ParameterLaw l = law::custom();
    l.bounded = false;
    return l;
}

constexpr ParameterRow kFuzzModelerKnobs[fxFuzzModeler::KnobCount] = {
    {nullptr, 1.0f, law::onOff(L"Octave ON", L"Octave OFF")},
    {nullptr, 0.0f, law::onOff(L"Modern", L"Vintage")},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.2f, law::custom()},
    {nullptr, 0.3f, unheldCustom()},
    {nullptr, 1.0f, law::onOff(L"FUZZ ON", L"FUZZ OFF")},
    {nullptr, 0.5f, law::linear(24.0f, -12.0f, L" dB")},
    {nullptr, 0.5f, law::linear(24.0f, -12.0f, L" dB")},
    {nullptr, 0.5f, law::linear(24.0f, -12.0f, L" dB")},
    {nullptr, 0.5f, law::linear(24.0f, -12.0f, L" dB")},
    {nullptr, 0.5f, law::linear(24.0f, -12.0f, L" dB")},
    {nullptr, 1.0f, law::custom()},
    {nullptr, 0.3f, law::tenths()},
};

constexpr const wchar_t* kCircuitNames[fxFuzzModeler::kCircuitCount] = {L"60's Vintage", L"Muffin", L"Si Fuzz",
                                                                         L"Ge Fuzz", L"Blackbox"};
constexpr float kWeightShare = 0.001f; // per sample: a time constant of 1000 samples
constexpr float kShiftedGain = 1.5f;
constexpr float kFuzzModelerOctaveSemitones = 12.0f;

// Circuit-path and octave targets of a balance value (both 1 at 0.5).
fxFuzzModeler::WeightPair balanceFor(float x)
{
    // Below the middle the octave fades, above it the circuit path does. For example, 0.2 gives
    // {1, 0.4} and 0.75 gives {0.5, 1}.
    if (x < 0.5f)
        return {1.0f, 2.0f * x};
    return {(x - 0.5f) * -2.0f + 1.0f, 1.0f};
}

// Dry and wet targets of a mix value (both 1 at 0.5, dry 0 at 1).
fxFuzzModeler::WeightPair mixFor(float x)
{
    // Both sides are at full level in the middle, so the sum is louder there than at either end.
    // At 0.25 the pair is {1, 0.5}.
    if (x <= 0.5f)
        return {1.0f, 2.0f * x};
    return {static_cast<float>((static_cast<double>(x) - 0.5) * -2.0 + 1.0), 1.0f};
}

float fuzzModelerGlideStep(float current, float target)
{
    return current + (target - current) * kWeightShare;
}

// out = wa a + wb b, the weights gliding a step a sample until a step leaves
// both where they are: every later step would too, so the rest of the block
// mixes with them as they stand. out may be a or b.
void fuzzModelerGlidingMix(float& wa, float goalA, float& wb, float goalB, const float* a, const float* b, float* out,
                           int n)
{
    int i = 0;
    for (; i < n; ++i)
    {
        const float nextA = fuzzModelerGlideStep(wa, goalA);
        const float nextB = fuzzModelerGlideStep(wb, goalB);
        // Float rounding makes the step vanish close to the goal, perhaps just short of it, so
        // testing for no movement ends the glide where testing for equality with the goal might
        // never succeed. The break comes before out[i] is written, and the second loop takes over
        // at the same i.
        if (nextA == wa && nextB == wb)
            break;
        wa = nextA;
        wb = nextB;
        out[i] = wa * a[i] + wb * b[i];
    }
    const float heldA = wa, heldB = wb;
    for (; i < n; ++i)
        out[i] = heldA * a[i] + heldB * b[i];
}
} // namespace

fxFuzzModeler::fxFuzzModeler() : FxBase(kFuzzModelerKnobs, KnobCount)
{
    // Sized once for the longest piece a block is cut into, so processChannel() can use the raw
    // data pointers without growing them.
    for (AutoBuffer* b : {&dry, &wet, &shifted, &octave})
        b->growTo(kMaxChunkSamples);
    analogOctave.reserve(kMaxChunkSamples);
    output.setType(3);
    start();
}

// The result indexes kCircuitNames, so 0.3 becomes 3, "Ge Fuzz"; -1 stands for no circuit and must
// be tested before any indexing.
int fxFuzzModeler::circuitFor(float x)
{
    // roundf in float, halves away from zero: 0.45 gives 5 (no circuit), 0.05 gives 1.
    const float r = std::roundf(10.0f * x);
    if (!(r >= 0.0f && r < static_cast<float>(kCircuitCount)))
        return -1; // held before the conversion: outside 0..4, NaN included, no circuit
    return static_cast<int>(r);
}

void fxFuzzModeler::prepareForRate()
{
    analogOctave.setType(1); // the squarer
    shifter.setSampleRate(LibCommon::sampleRate);
    shifter.reserve(kMaxChunkSamples);
    shifter.reset();
    shifter.setSemitone(kFuzzModelerOctaveSemitones);
    // The shifter has just been reset, so an earlier broken state no longer needs clearing.
    shifterBroken = false;
    shiftedLowPass.setLP(0.0f, 2400.0f, 0.7f);
    // Designs from the stored decibel values, so band settings carry over to the new rate.
    designEqualiser();
    // The casts give the braced list a single element type, which the loop needs to deduce it. The
    // circuits are prepared whether selected or not, so a later change of circuit needs no
    // preparation.
    for (FuzzCircuit* c : {static_cast<FuzzCircuit*>(&maestro), static_cast<FuzzCircuit*>(&silicon),
                           static_cast<FuzzCircuit*>(&germanium), static_cast<FuzzCircuit*>(&muff),
                           static_cast<FuzzCircuit*>(&rat)})
        c->prepareForRate();
}

void fxFuzzModeler::applyParameter(int index, float x)
{
    switch (index)
    {
        case OctaveOn: octaveActive = row(OctaveOn).law.isOn(x); break;
        case OctaveStyle: modern = row(OctaveStyle).law.isOn(x); break;
        case Fuzz:
            // With no circuit selected the value is not passed on here; the Circuit case sends the
            // current fuzz value again once there is one.
            if (FuzzCircuit* c = selected())
                c->setDrive(x);
            break;
        case Balance:
        {
            const WeightPair b = balanceFor(x);
            circuitPathTarget = b.first;
            octaveTarget = b.second;
            break;
        }
        case Circuit:
            // Set before the fuzz value is reapplied, so that the drive reaches the new circuit
            // and not the old one.
            circuitIndex = circuitFor(x);
            // The newly selected circuit takes the current fuzz value.
            applyParameter(Fuzz, value(Fuzz));
            applyParameter(Balance, value(Balance));
            break;
        case FuzzOn: fuzzActive = row(FuzzOn).law.isOn(x); break;
        case Mix:
        {
            const WeightPair m = mixFor(x);
            dryTarget = m.first;
            wetTarget = m.second;
            break;
        }
        case Volume: output.setKnob(x); break;
        default:
            if (index >= LowShelf600 && index <= HighShelf2000)
            {
                // The band knobs must stay consecutive in the enum and in the order of bandDb,
                // because the offset from LowShelf600 is the array index.
                bandDb[index - LowShelf600] = row(index).law.value(x);
                designEqualiser();
            }
            break;
    }
}

void fxFuzzModeler::designEqualiser()
{
    bands[0].setLS(bandDb[0], 600.0f, 4.0f);
    bands[1].setPK(bandDb[1], 100.0f, 1.0f);
    bands[2].setPK(bandDb[2], 400.0f, 1.5f);
    bands[3].setPK(bandDb[3], 2000.0f, 1.5f);
    bands[4].setHS(bandDb[4], 2000.0f, 4.0f);
}

void fxFuzzModeler::process(float** inputs, float** outputs, int samples)
{
    // The base runs long host blocks in pieces: the shifter restarts only
    // when the host's block length changes, not between the pieces.
    shifter.setHostBlockLength(samples);
    FxBase::process(inputs, outputs, samples);
}

void fxFuzzModeler::processChannel(float* in, float* out, int n)
{
    float* d = dry.data;
    float* w = wet.data;
    float* s = shifted.data;
    // The input is read only here; the shifter, the octave mix and the dry path use this copy.
    vops::copy(in, d, n);

    // The shifted voice runs on every block, so it is current when "Modern" is chosen.
    shifter.process(d, s, n);
    // The scaling call stands on the left of the || so that it runs on every block. With the
    // operands swapped, a flag already set would skip it and the voice would lose its gain. Once
    // set, the flag stays until a reset or a new rate.
    shifterBroken = !scaleShiftedVoice(s, n, kShiftedGain) || shifterBroken;
    shiftedLowPass.process(s, s, n);

    // The octave weights glide only in a block that mixes an octave, so with the octave off they
    // wait at their last values.
    if (octaveActive && modern)
        fuzzModelerGlidingMix(circuitPathWeight, circuitPathTarget, octaveWeight, octaveTarget, d, s, w, n);
    else
        vops::copy(d, w, n);

    // With no circuit the wet path passes through unchanged, still carrying any octave mixed in
    // above.
    if (FuzzCircuit* c = selected())
        c->process(w, n);

    if (octaveActive && !modern)
    {
        // The octave needs its own buffer because w is still read as the other half of the mix.
        // Writing the sum back to w is fine, as each index is read before it is overwritten.
        float* o = octave.data;
        analogOctave.process(w, o, n);
        fuzzModelerGlidingMix(circuitPathWeight, circuitPathTarget, octaveWeight, octaveTarget, w, o, w, n);
    }

    // Switching the fuzz off only moves the goal, so the wet signal fades out instead of stopping
    // with a click. The circuit keeps running meanwhile, and the dry goal does not change.
    const float wetGoal = fuzzActive ? wetTarget : 0.0f;
    fuzzModelerGlidingMix(dryWeight, dryTarget, wetWeight, wetGoal, d, w, out, n);

    FiltBiquad* sections[] = {&bands[0], &bands[1], &bands[2], &bands[3], &bands[4]};
    // Comes after the mix, so the equaliser and the output level shape the dry signal as well.
    FiltBiquad::processCascade(sections, 5, out, out, n);
    output.process(out, out, n);
}

void fxFuzzModeler::reset()
{
    // The targets are kept, so the sound fades in again after a reset: about 693 gliding samples
    // bring a weight to half its goal.
    circuitPathWeight = octaveWeight = dryWeight = wetWeight = 0.0f;
    for (FuzzCircuit* c : circuits)
        c->clearBrokenStates();
    clearBrokenStates(shiftedLowPass, bands, analogOctave);
    // A healthy shifter keeps its contents; only one flagged during processing starts afresh.
    if (shifterBroken)
        shifter.reset();
    shifterBroken = false;
}

std::wstring fxFuzzModeler::customText(int index, float x)
{
    if (index == Balance)
    {
        // Shows the knob position as two shares of 100, not the weights in use: 0.2 reads as 80%
        // and 20%, though balanceFor() gives 1 and 0.4.
        const double v = row(Balance).law.held(x);
        return wstringWithFormat(L"Fuzz %1.0f%% Oct %1.0f%%", 100.0 - 100.0 * v, 100.0 * v);
    }
    if (index == Circuit)
    {
        const int c = circuitFor(row(Circuit).law.held(x));
        return c >= 0 ? kCircuitNames[c] : L"empty";
    }
    if (index == Mix)
    {
        // Here the text does show the real targets, so 0.25 reads as 100% dry and 50% wet, and the
        // two need not add up to 100.
        const WeightPair m = mixFor(row(Mix).law.held(x));
        return wstringWithFormat(L"Dry %1.0f%%  Wet %1.0f%%", 100.0 * static_cast<double>(m.first),
                                 100.0 * static_cast<double>(m.second));
    }
    return FxBase::customText(index, x);
}

std::wstring fxFuzzModeler::getParameterText(int index)
{
    if (index < 0 || index >= KnobCount)
        return L"empty";
    return FxBase::getParameterText(index);
}

std::wstring fxFuzzModeler::getParameterText(int index, float v)
{
    switch (index)
    {
        case OctaveOn:
        case OctaveStyle:
        case FuzzOn: return lawText(row(index).law, v);
        case Circuit:
        {
            // A value with no circuit falls back to a number here, where customText() says
            // "empty": 0.5 rounds to 5, which is outside the names.
            const int c = circuitFor(v);
            return c >= 0 ? kCircuitNames[c] : tenthsText(v);
        }
        default: return tenthsText(v);
    }
}

IFxCommon::TypeAndValueList fxFuzzModeler::getParameterTypeAndValueList(int index)
{
    if (index == OctaveOn || index == OctaveStyle || index == FuzzOn)
        return {1, {0.0f, 1.0f}};
    // These are the positions that circuitFor() turns into 0 to 4, so the list must change along
    // with kCircuitCount.
    if (index == Circuit)
        return {1, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}};
    return FxBase::getParameterTypeAndValueList(index);
}
