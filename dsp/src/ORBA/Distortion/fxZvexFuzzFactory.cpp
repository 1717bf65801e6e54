/*
 * Extends the asymmetric fuzz frame at two points: beforeCurve() mixes an octave-up copy into the
 * signal, and beforeLevel() blends the result with the dry input. The octave copy passes through a
 * 64-sample FIFO to the pitch shifter, then through a fixed gain and two filters. The Blend and
 * Octave knobs set goals that the audio loops approach sample by sample. A non-finite octave
 * sample raises a flag that stays up until reset() restarts the shifter.
 */
#include "ORBA/Distortion/fxZvexFuzzFactory.h"

#include "Core/Glide.h"
#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"
#include "Core/LibCommon.h"
#include "Core/VectorOps.h"

#include <algorithm>
#include <iterator>

namespace
{
// In Knob order, so the 1.0 belongs to Blend: the default settles on the wet signal alone.
constexpr ParameterRow kZvexFuzzFactoryKnobs[fxZvexFuzzFactory::KnobCount] = {
    {nullptr, 0.6f, law::tenths()}, {nullptr, 0.6f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
    {nullptr, 1.0f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
};

constexpr AsymmetricFuzzVoice kZvexFuzzFactoryVoice = {
    .inputHighPassHz = 20.0f,
    .driveKnob = fxZvexFuzzFactory::Fuzz,
    .fuzzTable = true,
    .postLowPassHz = 3000.0f,
    .levelKnob = fxZvexFuzzFactory::Volume,
    .shelf = {KnobBand::HighShelf, fxZvexFuzzFactory::Tone, 12.0f, -12.0f, 1500.0f, 0.7f}};
constexpr float kZvexFuzzFactoryOctaveSemitones = 12.0f;
constexpr float kOctaveGain = 4.0f;
} // namespace

fxZvexFuzzFactory::fxZvexFuzzFactory() : AsymmetricFuzzFrame(kZvexFuzzFactoryKnobs, KnobCount, kZvexFuzzFactoryVoice)
{
    // Room for the largest chunk is made now, so the growTo(n) in beforeCurve() need not grow the
    // buffer while audio runs.
    octave.growTo(kMaxChunkSamples);
    start();
}

void fxZvexFuzzFactory::prepareForRate()
{
    AsymmetricFuzzFrame::prepareForRate();
    shifter.setSampleRate(LibCommon::sampleRate);
    // Run a few pieces of silence here, so the rings, the rate bridge and the
    // first analysis are sized before any block: process() then allocates nothing.
    float silence[kOctavePiece] = {};
    float sink[kOctavePiece];
    shifter.setSemitone(kZvexFuzzFactoryOctaveSemitones);
    for (int i = 0; i < 16; ++i)
        shifter.process(silence, sink, kOctavePiece);
    shifter.reset();
    shifter.setSemitone(kZvexFuzzFactoryOctaveSemitones);
    // The FIFO restarts empty along with the shifter; otherwise up to 64 samples from before the
    // rate change would still be played.
    std::fill(std::begin(pieceIn), std::end(pieceIn), 0.0f);
    std::fill(std::begin(pieceOut), std::end(pieceOut), 0.0f);
    piecePosition = 0;
    octaveLowPass.setLP(0.0f, 3000.0f, 0.7f);
    octaveHighPass.setHP(0.0f, 150.0f, 0.7f);
}

void fxZvexFuzzFactory::applyParameter(int index, float x)
{
    if (index == Blend)
        blendGoal = x;
    else if (index == Octave)
        octaveGoal = x;
    else
        AsymmetricFuzzFrame::applyParameter(index, x);
}

void fxZvexFuzzFactory::beforeCurve(float* io, int n)
{
    float* oct = octave.growTo(n);
    vops::copy(io, oct, n);
    shiftOctave(oct, n);
    bool finite = true;
    for (int i = 0; i < n; ++i)
    {
        oct[i] *= kOctaveGain;
        // Infinity or NaN times zero is NaN, which never equals 0, so one such sample turns the
        // flag false for the whole block.
        finite = finite && oct[i] * 0.0f == 0.0f;
    }
    octaveBroken = octaveBroken || !finite;
    FiltBiquad* sections[] = {&octaveHighPass, &octaveLowPass};
    FiltBiquad::processCascade(sections, 2, oct, oct, n);
    // The fuzz signal is halved whatever the octave level.
    for (int i = 0; i < n; ++i)
    {
        // octaveNow starts at 0, so a new instance brings the octave in gradually, and later knob
        // moves are smoothed the same way.
        octaveNow = gliderule::InDouble::next(octaveNow, octaveGoal, 0.01);
        io[i] = static_cast<float>(0.5 * static_cast<double>(io[i]) + 0.5 * static_cast<double>(octaveNow * oct[i]));
    }
}

void fxZvexFuzzFactory::shiftOctave(float* io, int n)
{
    for (int i = 0; i < n; ++i)
    {
        // The new sample goes in and the slot's previous result comes out, so each output is 64
        // samples late. piecePosition persists between calls, so any block size works: with blocks
        // of 48, the first piece completes at the 16th sample of the second block.
        pieceIn[piecePosition] = io[i];
        io[i] = pieceOut[piecePosition];
        if (++piecePosition == kOctavePiece)
        {
            shifter.process(pieceIn, pieceOut, kOctavePiece);
            piecePosition = 0;
        }
    }
}

void fxZvexFuzzFactory::beforeLevel(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        blendNow = gliderule::InDouble::next(blendNow, blendGoal, 0.01);
        // On entry out already holds the wet signal and is overwritten in place. A blend of 0.25
        // gives 0.75 of in plus 0.25 of out.
        out[i] = (1.0f - blendNow) * in[i] + blendNow * out[i];
    }
}

void fxZvexFuzzFactory::reset()
{
    AsymmetricFuzzFrame::reset();
    clearBrokenStates(octaveHighPass, octaveLowPass);
    // The two filters are checked by their own states above; the shifter depends on the flag,
    // which must be lowered here or every later reset would restart it.
    if (octaveBroken)
    {
        shifter.reset();
        octaveBroken = false;
    }
}
