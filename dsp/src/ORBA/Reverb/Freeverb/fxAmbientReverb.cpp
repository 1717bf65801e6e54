#include "ORBA/Reverb/Freeverb/fxAmbientReverb.h"

#include "Core/LibCommon.h"
#include "Core/VectorOps.h"

namespace
{
constexpr ParameterRow kAmbientReverbParameters[fxAmbientReverb::Count] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.2f, law::custom()},
};
// Fixed sample counts at every rate.
constexpr int kAmbientReverbTapDelays[EarlyReflectionNetwork::kTaps] = {149, 517, 471, 142, 43, 104};
constexpr int kLineLength = 2048;
} // namespace

// clang-format off
const PedalReverbRow fxAmbientReverb::kTypeRows[5] = {
    {0.82f, 0.96f, 0.07f, 0.7f,  0.49f, 0.499f, 0.999f, {-12.5f, 1424.0f, 2.0f}, {3.0f, 2500.0f, 2.0f}},   // Plate
    {0.82f, 0.96f, 0.07f, 0.7f,  0.49f, 0.499f, 0.999f, {-12.5f, 1424.0f, 2.0f}, {3.0f, 2500.0f, 2.0f}},   // PlateMod
    {0.82f, 0.96f, 0.06f, 0.5f,  0.49f, 0.699f, 0.999f, {-12.5f, 1424.0f, 1.0f}, {-6.0f, 2000.0f, 1.0f}},  // Shimmer
    {0.82f, 0.96f, 0.06f, 0.5f,  0.49f, 0.699f, 0.999f, {-12.5f, 1424.0f, 1.0f}, {-6.0f, 2000.0f, 1.0f}},  // Shine
    {0.82f, 0.96f, 0.08f, 0.32f, 0.49f, 0.699f, 0.999f, {-12.5f, 1424.0f, 1.0f}, {-12.0f, 1800.0f, 1.0f}}, // Pherb
};
// clang-format on

fxAmbientReverb::fxAmbientReverb() : FxBase(kAmbientReverbParameters, Count)
{
    valueTextFollowsRows = true;
    early.setLength(kLineLength);
    early.setDelays(kAmbientReverbTapDelays);
    // The shimmer's vocoders run at ratio 1 and, once settled, an octave up:
    // both steps are whole hops, so their phases need no angles. Both take
    // the cheaper arithmetic that keeps their sound but not their bits.
    for (PvShifterFrame* v : {static_cast<PvShifterFrame*>(&smoother), static_cast<PvShifterFrame*>(&octaveUp)})
    {
        v->setWholeHopSteps(true);
        v->setHalfLengthTransforms(true);
    }
    start();
}

void fxAmbientReverb::prepareForRate()
{
    const float rate = LibCommon::sampleRate;
    chorus.setSampleRate(rate);
    phaser.setSampleRate(rate);
    phaser.resetSections();
    octaveUp.setSampleRate(rate);
    octaveUp.reset();
    octaveUp.setSemitone(12.0f);
    crystal.setSampleRate(rate);
    crystal.setSemitone(12.0f);
    crystal.setWetLevel(1.0f);
    crystal.setDryLevel(1.0f);
    crystal.setFeedback(0.92f);
    crystal.setDelayTime(0.0f);
    crystal.setSliceTime(0.3f);
    smoother.setSampleRate(rate);
    smoother.reset();
    smoother.setSemitone(0.0f);
    smoother.setAttack(0.001f);
    smoother.setDecay(0.05f);
    preEmphasis.setPK(6.0f, 200.0f, 0.5f);
    shimmerLowPass.setLP(0.0f, 4500.0f, 0.7f);
    shimmerHighPass.setHP(0.0f, 40.0f, 0.7f);
    early.reset();
    core.setSampleRate(static_cast<int>(rate));
}

void fxAmbientReverb::applyParameter(int index, float x)
{
    switch (index)
    {
    case Mix: mix = x; break;
    case Tone: lowPass.setLP(0.0f, 9500.0f * x + 500.0f, 0.7f); break;
    case Size:
        size = x;
        roomGiven = roomLow + (roomHigh - roomLow) * size;
        core.setroomsize(roomGiven);
        shimmerShare = static_cast<float>(0.2 * static_cast<double>(x) + 0.3);
        crystal.setFeedback(static_cast<float>(0.13 * static_cast<double>(x) + 0.8));
        break;
    case Type:
    {
        givenType = static_cast<int>(10.0f * x);
        if (givenType < Plate || givenType > Pherb)
            break; // the settings of the last row loaded stay
        const PedalReverbRow& r = kTypeRows[givenType];
        roomLow = r.roomLow;
        roomHigh = r.roomHigh;
        roomGiven = roomLow + (roomHigh - roomLow) * size;
        core.setroomsize(roomGiven);
        earlyShare = r.earlyGain;
        reverbShare = r.reverbGain;
        core.setdamp(r.damp);
        core.setwet(r.wet);
        core.setdry(r.dry);
        earlyShelf.setHS(r.earlyShelf.gainDb, r.earlyShelf.hz, r.earlyShelf.slope);
        outputShelf.setHS(r.outputShelf.gainDb, r.outputShelf.hz, r.outputShelf.slope);
        break;
    }
    default: break;
    }
}

std::wstring fxAmbientReverb::customText(int, float value)
{
    static constexpr NameBelow kNames[] = {
        {0.1f, L"Plate"}, {0.2f, L"PlateMod"}, {0.3f, L"Shimmer"}, {0.4f, L"Shine"}, {0.0f, L"Pherb"},
    };
    return nameBelow(value, kNames);
}

IFxCommon::TypeAndValueList fxAmbientReverb::getParameterTypeAndValueList(int index)
{
    if (index == Type)
        return {1, {0.0f, 0.15f, 0.25f, 0.35f, 0.45f}};
    return FxBase::getParameterTypeAndValueList(index);
}

void fxAmbientReverb::reset()
{
    early.reset();
    core.resetLines();
    phaser.resetSections();
    // After a block that was not finite, every recursive state may hold the bad sample.
    if (recoveredBlocks() != recoveriesSeen)
    {
        recoveriesSeen = recoveredBlocks();
        core.reset();
        for (FiltBiquad* f : {&outputShelf, &earlyShelf, &lowPass, &shimmerLowPass, &shimmerHighPass, &preEmphasis})
            f->reset();
        chorus.reset();
        phaser.reset();
        if (shimmer.data != nullptr)
            vops::clear(shimmer.data, shimmer.count);
        octaveUp.reset();
        smoother.reset();
        crystal.reset();
    }
}

void fxAmbientReverb::process(float** inputs, float** outputs, int samples)
{
    if (samples <= 0)
        return;
    reserveBlock(samples);
    processWithFade(inputs, outputs, samples, 1, [&] { runBlock(inputs[0], outputs[0], samples); });
}

void fxAmbientReverb::reserveBlock(int n)
{
    for (AutoBuffer* b : {&earlySignal, &dry, &shimmer, &loop})
        b->growTo(n);
    for (FiltBiquad* f : {&earlyShelf, &lowPass, &preEmphasis, &shimmerHighPass, &shimmerLowPass})
        f->reserveBlock(n);
    octaveUp.reserve(n);
    smoother.reserve(n);
}

// The room model in pieces of its scratch length: it runs sample by sample, so
// the pieces sound as one block.
void fxAmbientReverb::runRoom(float* in, float* out, int n)
{
    forEachPiece(n, [&](int at, int length) {
        float* pieceIn[1] = {in + at};
        float* pieceOut[1] = {out + at};
        core.vDSP_process(pieceIn, pieceOut, 1, length);
    });
}

void fxAmbientReverb::runBlock(const float* x, float* y, int n)
{
    if (n != lastBlockLength)
        vops::clear(shimmer.data, n); // the shimmer loop restarts from silence
    lastBlockLength = n;
    // The dry term comes from this copy: y may be the input itself.
    vops::copy(x, dry.data, n);
    // The reflections, their shelf and (for the shimmer types) the loop's
    // pre-emphasis in one pass: three recursions that overlap, each with its
    // own arithmetic, so the samples of three passes.
    float* e = earlySignal.data;
    float* s = loop.data;
    FiltBiquad::BlockRun shelf = earlyShelf.blockRun();
    if (runsShimmer())
    {
        FiltBiquad::BlockRun emphasis = preEmphasis.blockRun();
        for (int j = 0; j < n; ++j)
        {
            const float d = dry.data[j];
            e[j] = shelf.step(early.tick(static_cast<double>(d)));
            s[j] = emphasis.step(d);
        }
        preEmphasis.endBlockRun(emphasis);
    }
    else
    {
        for (int j = 0; j < n; ++j)
            e[j] = shelf.step(early.tick(static_cast<double>(dry.data[j])));
    }
    earlyShelf.endBlockRun(shelf);

    if (runsShimmer())
        runShimmerLoop(y, n);
    else
        runRoom(dry.data, y, n);
    if (!runsModulatedDelay() && !runsPhaser())
    {
        // Nothing between the shelf and the tone: the output shelf, the mix,
        // the tone low-pass and the dry term in one pass, the same samples.
        FiltBiquad::SampleRun shelf = outputShelf.sampleRun();
        FiltBiquad::BlockRun tone = lowPass.blockRun();
        for (int j = 0; j < n; ++j)
            y[j] = tone.step((shelf.step(y[j]) * reverbShare + e[j] * earlyShare) * mix) + dry.data[j];
        outputShelf.endSampleRun(shelf);
        lowPass.endBlockRun(tone);
        return;
    }
    outputShelf.process(y, y, n);
    if (runsModulatedDelay())
        chorus.process(y, n);
    if (runsPhaser())
        phaser.process(y, n);
    for (int j = 0; j < n; ++j)
        y[j] = (y[j] * reverbShare + e[j] * earlyShare) * mix;
    lowPass.vDSP_process(y, y, n);
    for (int j = 0; j < n; ++j)
        y[j] += dry.data[j];
}

void fxAmbientReverb::runShimmerLoop(float* y, int n)
{
    float* s = loop.data; // the dry input through the pre-emphasis (runBlock)
    crystal.process(s, s, n);
    smoother.process(s, s, n);
    for (int j = 0; j < n; ++j)
        s[j] = (s[j] + dry.data[j]) + shimmerShare * shimmer.data[j];
    runRoom(s, y, n);
    // The room's output an octave up, filtered, feeds the next block's input.
    octaveUp.process(y, shimmer.data, n);
    FiltBiquad* const band[] = {&shimmerHighPass, &shimmerLowPass};
    FiltBiquad::vDSP_processChain(band, 2, shimmer.data, shimmer.data, n);
}
