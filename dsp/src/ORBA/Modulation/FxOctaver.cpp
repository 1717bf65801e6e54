/*
 * Splits the input into a dry path and two pitch-shifted voices, scales each by its own taper,
 * filters the upper voice and sums the three. process() first reports the host's block length to
 * the shifters, then the base class hands pieces to processChannel. A flag set there remembers
 * non-finite shifter output until reset() or prepareForRate() clears it.
 */
#include "ORBA/Modulation/FxOctaver.h"

#include "Common/Modulation/ShiftedVoiceGain.h"
#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"
#include "Core/LibCommon.h"
#include "Core/VectorOps.h"

namespace
{
constexpr ParameterRow kOctaverKnobs[FxOctaver::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};
} // namespace

FxOctaver::FxOctaver() : FxBase(kOctaverKnobs, KnobCount)
{
    // The work buffers are sized once here, so processChannel must not be given more than
    // kMaxChunkSamples at a time.
    for (AutoBuffer* b : {&dry, &lower, &upper})
        b->growTo(kMaxChunkSamples);
    for (FiltBiquad* f : {&upperLowPass, &upperShelf})
        f->reserveBlock(kMaxChunkSamples);
    for (Taper* t : {&dryTaper, &downTaper, &upTaper})
        t->setType(3);
    start();
}

void FxOctaver::prepareForRate()
{
    const std::pair<PvShifterFrame*, float> shifters[] = {{&down, -12.0f}, {&up, 12.0f}};
    for (const auto& [shifter, semitones] : shifters)
    {
        shifter->setSampleRate(LibCommon::sampleRate);
        shifter->reserve(kMaxChunkSamples);
        shifter->reset();
        shifter->setSemitone(semitones);
    }
    upperLowPass.setLP(0.0f, 4000.0f, 1.0f);
    upperShelf.setLS(6.0f, 500.0f, 4.0f);
    // Both shifters have just been reset, so an earlier broken state no longer counts.
    voicesBroken = false;
}

void FxOctaver::applyParameter(int index, float x)
{
    switch (index)
    {
    case DryLevel: dryTaper.setKnob(x); break;
    case OctaveDown: downTaper.setKnob(x); break;
    case OctaveUp: upTaper.setKnob(x); break;
    default: break;
    }
}

void FxOctaver::process(float** inputs, float** outputs, int samples)
{
    // The base runs long host blocks in pieces: the shifters restart only
    // when the host's block length changes, not between the pieces.
    down.setHostBlockLength(samples);
    up.setHostBlockLength(samples);
    FxBase::process(inputs, outputs, samples);
}

void FxOctaver::processChannel(float* in, float* out, int n)
{
    float* d = dry.data;
    float* lo = lower.data;
    float* hi = upper.data;
    down.process(in, lo, n);
    up.process(in, hi, n);
    const bool finite = scaleShiftedVoice(lo, n, kShiftedVoiceGain);
    // The call stands before "&& finite" on purpose: the other way round, a broken lower voice
    // would skip the scaling of the upper one. The trailing "|| voicesBroken" keeps an earlier
    // failure marked through later good blocks.
    voicesBroken = !(scaleShiftedVoice(hi, n, kShiftedVoiceGain) && finite) || voicesBroken;
    dryTaper.process(in, d, n);
    downTaper.process(lo, lo, n);
    upTaper.process(hi, hi, n);
    upperLowPass.vDSP_process(hi, hi, n);
    upperShelf.vDSP_process(hi, hi, n);
    // The output is written only after the input has been fully read, so the two may share one
    // buffer.
    for (int i = 0; i < n; ++i)
        out[i] = d[i] + lo[i] + hi[i];
}

void FxOctaver::reset()
{
    clearBrokenStates(upperLowPass, upperShelf);
    // One flag covers both voices, so they restart together.
    if (voicesBroken)
    {
        down.reset();
        up.reset();
    }
    voicesBroken = false;
}
