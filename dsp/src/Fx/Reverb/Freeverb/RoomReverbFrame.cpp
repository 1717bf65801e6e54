/*
 * Feeds shelved copies of the input to the room core and their mono mix to the early reflections,
 * then blends both with the dry signal. The variant supplies the knob ranges and tap delays.
 * Stereo blocks arrive through process and single channels through processChannel, and both end in
 * runPiece, whose scratch buffers hold kMaxChunkSamples per channel.
 */
#include "Fx/Reverb/Freeverb/RoomReverbFrame.h"

#include "Core/LibCommon.h"

namespace
{
constexpr ParameterRow kRoomReverbFrameParameters[RoomReverbFrame::Count] = {
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.6f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.0f, law::tenths()},
};
} // namespace

// The variant is kept by reference, so v must outlive this object.
RoomReverbFrame::RoomReverbFrame(const RoomReverbVariant& v) : FxBase(kRoomReverbFrameParameters, Count), variant(v)
{
    early.setLength(kLineLength);
    early.setDelays(variant.tapSamples);
    room.setwet(kReverbGain);
}

void RoomReverbFrame::prepareForRate()
{
    early.reset();
    room.setSampleRate(static_cast<int>(LibCommon::sampleRate));
    for (FiltBiquad& shelf : inputShelves)
        shelf.setHS(-9.5f, 2300.0f, 4.0f);
    earlyShelf.setHS(-12.5f, 1500.0f, 2.0f);
    // Replaces the fixed sample delays set in the constructor, and has to be redone whenever the
    // rate changes.
    if (variant.tapsFollowRate)
    {
        int taps[EarlyReflectionNetwork::kTaps];
        for (int k = 0; k < EarlyReflectionNetwork::kTaps; ++k)
            taps[k] = static_cast<int>(variant.tapSeconds[k] * LibCommon::sampleRate);
        early.setDelays(taps);
    }
}

void RoomReverbFrame::applyParameter(int index, float x)
{
    const double v = x;
    switch (index)
    {
    case RoomSize:
        room.setroomsize(static_cast<float>(variant.roomLow + (variant.roomHigh - variant.roomLow) * v));
        break;
    case Brightness:
        // Inverted, so a higher knob moves the damping towards dampingLow.
        room.setdamp(static_cast<float>(variant.dampingLow + (variant.dampingHigh - variant.dampingLow) * (1.0 - v)));
        break;
    case Tone:
        for (FiltBiquad& shelf : outputShelves)
            shelf.setHS(static_cast<float>(30.0 * v - 15.0), 1170.0f, 4.0f);
        break;
    case Level: level = x; break;
    default: break;
    }
}

void RoomReverbFrame::reset()
{
    early.reset();
    // After a block that was not finite, every recursive state may hold the bad sample.
    if (recoveredBlocks() != recoveriesSeen)
    {
        recoveriesSeen = recoveredBlocks();
        room.reset();
        for (FiltBiquad* f : {&inputShelves[0], &inputShelves[1], &outputShelves[0], &outputShelves[1], &earlyShelf})
            f->reset();
    }
}

void RoomReverbFrame::process(const ProcessParam& param)
{
    if (param.iSamples <= 0 || param.iChannels <= 0)
        return;
    const int channels = param.iChannels >= 2 ? 2 : 1;
    processWithFade(param, [&] {
        forEachPairPiece(param.ppInputs, param.ppOutputs, channels, param.iSamples,
                         [&](float* const* in, float* const* out, int n) { runPiece(in, out, channels, n); });
    });
}

void RoomReverbFrame::processChannel(float* in, float* out, int samples)
{
    // runPiece copies both output pointers even for one channel, so the second entry must exist.
    // This path does no splitting: samples must not exceed kMaxChunkSamples.
    float* ins[2] = {in, in};
    float* outs[2] = {out, out};
    runPiece(ins, outs, 1, samples);
}

void RoomReverbFrame::runPiece(float* const* in, float* const* out, int channels, int n)
{
    // The shelves filter copies: the caller's channel 0 stays the dry signal.
    for (int ch = 0; ch < channels; ++ch)
        inputShelves[ch].process(in[ch], shelved[ch], n);
    for (int j = 0; j < n; ++j)
    {
        // Averaging keeps the level: samples 1.0 and 0.5 give 0.75. The resulting reflections are
        // shared by both outputs.
        const double input = channels == 2 ? 0.5 * (static_cast<double>(shelved[0][j]) + shelved[1][j])
                                           : static_cast<double>(shelved[0][j]);
        earlySignal[j] = early.tick(input);
    }
    earlyShelf.process(earlySignal, earlySignal, n);
    float* roomIn[2] = {shelved[0], shelved[1]};
    float* roomOut[2] = {out[0], out[1]};
    room.vDSP_process(roomIn, roomOut, channels, n);
    for (int ch = 0; ch < channels; ++ch)
    {
        float* o = out[ch];
        for (int j = 0; j < n; ++j)
            o[j] = kReverbGain * o[j] + kEarlyGain * earlySignal[j];
        // Runs before the dry signal is added, so the tone knob colours only the reverb.
        outputShelves[ch].process(o, o, n);
        for (int j = 0; j < n; ++j)
            o[j] = level * o[j] + in[0][j];
    }
}
