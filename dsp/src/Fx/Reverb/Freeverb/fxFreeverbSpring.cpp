/*
 * Mixes a reverb tail and six recirculating echoes onto the untouched input. process() splits each
 * block into pieces no longer than the member buffers, and runPiece() carries one piece through
 * input shaping, the shared echo ring, the tail and the closing filters. Parameters arrive one at
 * a time through applyParameter(), which turns them into the gain, cutoff and room size that later
 * pieces use, while prepareForRate() designs the filters for the current rate.
 */
#include "Fx/Reverb/Freeverb/fxFreeverbSpring.h"

#include "Core/ClearStates.h"
#include "Core/LibCommon.h"
#include "Core/VectorOps.h"
#include "Tables/Taper.h"

namespace
{
constexpr ParameterRow kFreeverbSpringParameters[fxFreeverbSpring::Count] = {
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
};
// The mix and tone first, then the room, as a rate change re-applies them.
constexpr int kFreeverbSpringOrder[fxFreeverbSpring::Count] = {fxFreeverbSpring::Mix, fxFreeverbSpring::Tone,
                                                               fxFreeverbSpring::Room, fxFreeverbSpring::Reserved};
// Sample counts at every rate.
constexpr int kFreeverbSpringTapDelays[EarlyReflectionNetwork::kTaps] = {149, 517, 471, 142, 43, 104};
// The share of the echoes written back: a little less when both channels feed the ring.
constexpr double kMonoFeedback = 0.35;
constexpr double kStereoFeedback = 0.34;
} // namespace

fxFreeverbSpring::fxFreeverbSpring() : FxBase(kFreeverbSpringParameters, Count)
{
    ring.setLength(kRingLength);
    ring.setDelays(kFreeverbSpringTapDelays);
    for (FiltBiquad* f :
         {&inputPeaks[0], &inputPeaks[1], &lowShelves[0], &lowShelves[1], &highShelves[0], &highShelves[1]})
        f->reserveBlock(kMaxChunkSamples);
    setApplicationOrder(kFreeverbSpringOrder);
    start();
}

void fxFreeverbSpring::prepareForRate()
{
    core.setSampleRate(static_cast<int>(LibCommon::sampleRate));
    core.setdamp(0.05f);
    core.setwet(0.999f);
    // The tail's output is scaled by its wet gain alone, so the audible dry path is the one
    // runPiece() adds.
    core.setdry(0.49f);
    for (int k = 0; k < 2; ++k)
    {
        inputPeaks[k].setPK(15.0f, 3550.0f, 0.19f);
        lowShelves[k].setLS(-6.0f, 1100.0f, 2.0f);
        highShelves[k].setHS(-20.0f, 6000.0f, 2.0f);
        lowPasses[k].setLPF(4000.0f);
    }
}

void fxFreeverbSpring::applyParameter(int index, float x)
{
    switch (index)
    {
    case Room:
        // Maps x from 0..1 onto 0.8..0.96; x = 0.5 gives 0.88.
        roomGiven = static_cast<float>(0.8 + 0.16 * static_cast<double>(x));
        core.setroomsize(roomGiven);
        break;
    case Mix: mix = kMixScale * x; break;
    case Tone:
        // A tapered value of 0 gives 500 Hz and 1 gives 6000 Hz, replacing the 4000 Hz set in
        // prepareForRate().
        cutoff = static_cast<float>(5500.0 * static_cast<double>(audioTaper(x)) + 500.0);
        for (FiltOnePole& lowPass : lowPasses)
            lowPass.setLPF(cutoff);
        break;
    default: break;
    }
}

void fxFreeverbSpring::reset()
{
    ring.reset();
    // After a block that was not finite, every recursive state may hold the bad sample.
    if (recoveredBlocks() != recoveriesSeen)
    {
        // Storing the count makes later resets skip this clearing until another recovery is
        // counted.
        recoveriesSeen = recoveredBlocks();
        core.reset();
        clearStates(inputPeaks, lowShelves, highShelves, lowPasses);
    }
}

void fxFreeverbSpring::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int channels) {
        forEachPiece(param.iSamples, [&](int at, int n) {
            // In mono, channels - 1 is 0, so both entries point at the one channel.
            float* pieceIn[2] = {param.ppInputs[0] + at, param.ppInputs[channels - 1] + at};
            float* pieceOut[2] = {param.ppOutputs[0] + at, param.ppOutputs[channels - 1] + at};
            runPiece(pieceIn, pieceOut, channels, n);
        });
    });
}

void fxFreeverbSpring::runPiece(float* const* in, float* const* out, int channels, int n)
{
    // Each channel's dry term is its input before the shaping.
    for (int k = 0; k < channels; ++k)
    {
        // The copy is needed because the output may be the input buffer, and it is overwritten
        // before the dry term is added.
        vops::copy(in[k], dry[k], n);
        inputPeaks[k].vDSP_process(dry[k], shaped[k], n);
        for (int i = 0; i < n; ++i)
            shaped[k][i] *= kInputScale;
    }
    const float* s0 = shaped[0];
    const float* s1 = shaped[1];
    // One ring tick per sample serves both channels: stereo inputs 0.2 and 0.4 enter as 0.3.
    for (int i = 0; i < n; ++i)
        tapSum[i] = channels == 2
                        ? ring.tick(0.5 * (static_cast<double>(s0[i]) + static_cast<double>(s1[i])), kStereoFeedback)
                        : ring.tick(static_cast<double>(s0[i]), kMonoFeedback);

    float* tailIn[2] = {shaped[0], shaped[1]};
    float* tailOut[2] = {out[0], out[1]};
    core.vDSP_process(tailIn, tailOut, channels, n);
    for (int k = 0; k < channels; ++k)
    {
        float* o = out[k];
        // The low shelf runs before the echoes are added, so it shapes the tail only; the two
        // filters after it act on both.
        lowShelves[k].vDSP_process(o, o, n);
        for (int i = 0; i < n; ++i)
            o[i] += tapSum[i];
        highShelves[k].vDSP_process(o, o, n);
        lowPasses[k].process(o, o, n);
        for (int i = 0; i < n; ++i)
            o[i] = mix * o[i] + dry[k][i];
    }
}
